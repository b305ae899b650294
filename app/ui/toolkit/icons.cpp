#include "ui/toolkit/icons.h"

#include "platform/data_directory.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>

namespace scanvo {

namespace {

qreal pixelRatio() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

void reportMissing(const QString& file) {
    static QSet<QString> told;
    if (told.contains(file))
        return;
    told.insert(file);
    qInfo("icon not found: %s", qUtf8Printable(file));
}

QPixmap render(const QString& file, const QSize& size, const QColor* tint) {
    if (size.isEmpty())
        return {};
    const QString key = QStringLiteral("scanvo-icon|%1|%2x%3|%4|%5")
                            .arg(file)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint ? tint->name(QColor::HexArgb) : QStringLiteral("-"))
                            .arg(pixelRatio());
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        reportMissing(file);
        return {};
    }
    const qreal ratio = pixelRatio();
    QPixmap pixmap(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(QPointF(0, 0), pixmap.size()));
        if (tint) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(pixmap.rect(), *tint);
        }
    }
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QString Icons::materialPath(const QString& name, IconStyle style) {
    const QString folder = style == IconStyle::Filled ? QStringLiteral("filled") : QStringLiteral("outlined");
    return assetPath(QStringLiteral("icons/material/%1/%2.svg").arg(folder, name));
}

QPixmap Icons::material(const QString& name, const QColor& colour, int size, IconStyle style) {
    return render(materialPath(name, style), QSize(size, size), &colour);
}

QIcon Icons::materialIcon(const QString& name, const QColor& colour, int size, IconStyle style) {
    const QPixmap pixmap = material(name, colour, size, style);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap Icons::tintedSvg(const QString& asset, const QColor& colour, const QSize& size) {
    return render(assetPath(asset), size, &colour);
}

QPixmap Icons::svg(const QString& asset, const QSize& size) {
    return render(assetPath(asset), size, nullptr);
}

} // namespace scanvo
