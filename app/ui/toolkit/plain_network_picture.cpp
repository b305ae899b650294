#include "ui/toolkit/plain_network_picture.h"

#include "core/images/network_image_cache.h"

#include <QPainter>

namespace scanvo {

PlainNetworkPicture::PlainNetworkPicture(const QString& address, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_address(address) {
    setFixedSize(size);
    NetworkImageCache& cache = NetworkImageCache::raster();
    connect(&cache, &NetworkImageCache::decoded, this, [this](const QString& from, const QImage& image) {
        if (from == m_address)
            takePicture(image);
    });
    const NetworkImageCache::Picture picture = cache.picture(m_address);
    if (picture.state == NetworkImageCache::State::Loaded)
        takePicture(picture.image);
}

void PlainNetworkPicture::takePicture(const QImage& image) {
    if (image.isNull() || !m_picture.isNull())
        return;
    m_picture = image;
    update();
    emit loaded();
}

void PlainNetworkPicture::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect box(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(box, m_picture);
}

} // namespace scanvo
