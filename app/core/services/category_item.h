#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace scanvo {

// One entry of the startup data's "Converts" and "Services" lists.
struct CategoryItem {
    QString image; // address of the SVG icon, drawn 24 by 24
    QString label;
    QString url;
    bool isFree = false;
    bool operator==(const CategoryItem&) const = default;
};

// The entries under `key`, in order. An entry counts as free when the text form of its
// "isfree" value, lower-cased, is "true" (the JSON value true and the strings true, True and
// TRUE). Entries that are not objects or lack a text "image", "label" or "url" are skipped,
// and a missing or non-list value gives no entries.
QList<CategoryItem> parselist(const QJsonObject& startupData, const QString& key);

// The home page shows "Converts" in two strips: the first ceil(n / 2) entries, then the rest.
std::pair<QList<CategoryItem>, QList<CategoryItem>> splitInTwoStrips(const QList<CategoryItem>& items);

// The promotions of the startup data's "Slider" list, each with the keys "title",
// "subtitle", "url" and "image" holding the element's value as text ("" when absent or null).
// Elements that are not objects are skipped; a missing or non-list "Slider" gives none.
QList<QMap<QString, QString>> promotionEntries(const QJsonObject& startupData);

} // namespace scanvo
