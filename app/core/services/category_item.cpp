#include "core/services/category_item.h"

#include "core/common/json_text.h"

#include <QJsonArray>
#include <QJsonValue>

namespace scanvo {

QList<CategoryItem> parselist(const QJsonObject& startupData, const QString& key) {
    QList<CategoryItem> items;
    const QJsonValue list = startupData.value(key);
    if (!list.isArray())
        return items;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        const QJsonValue image = entry.value(QStringLiteral("image"));
        const QJsonValue label = entry.value(QStringLiteral("label"));
        const QJsonValue url = entry.value(QStringLiteral("url"));
        if (!image.isString() || !label.isString() || !url.isString())
            continue;
        const QJsonValue isfree = entry.value(QStringLiteral("isfree"));
        const bool free = !isfree.isUndefined() && jsonTextForm(isfree).toLower() == QStringLiteral("true");
        items.append(CategoryItem{image.toString(), label.toString(), url.toString(), free});
    }
    return items;
}

std::pair<QList<CategoryItem>, QList<CategoryItem>> splitInTwoStrips(const QList<CategoryItem>& items) {
    const qsizetype first = (items.size() + 1) / 2;
    return {items.mid(0, first), items.mid(first)};
}

QList<QMap<QString, QString>> promotionEntries(const QJsonObject& startupData) {
    QList<QMap<QString, QString>> ads;
    const QJsonValue list = startupData.value(QStringLiteral("Slider"));
    if (!list.isArray())
        return ads;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        QMap<QString, QString> ad;
        for (const QString& key : {QStringLiteral("title"), QStringLiteral("subtitle"), QStringLiteral("url"),
                                   QStringLiteral("image")}) {
            const QJsonValue value = entry.value(key);
            ad.insert(key, value.isUndefined() || value.isNull() ? QString() : jsonTextForm(value));
        }
        ads.append(ad);
    }
    return ads;
}

} // namespace scanvo
