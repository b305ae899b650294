#include "ui/toolkit/safe_network_image.h"

#include "core/images/network_image_cache.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme_colours.h"

#include <QPainter>

namespace scanvo {

SafeNetworkImage::SafeNetworkImage(const QString& imageUrl, bool showErrorIcon, std::optional<qreal> width,
                                   std::optional<qreal> height, QWidget* parent)
    : QWidget(parent)
    , m_imageUrl(imageUrl)
    , m_showErrorIcon(showErrorIcon)
    , m_width(width)
    , m_height(height)
    , m_spinner(new BusySpinner(20, this)) {
    m_spinner->setStrokeWidth(2);
    NetworkImageCache& cache = NetworkImageCache::raster();
    connect(&cache, &NetworkImageCache::finished, this, [this](const QString& address) {
        if (address == m_imageUrl)
            follow();
    });
    connect(&cache, &NetworkImageCache::decoded, this, [this](const QString& address, const QImage& image) {
        if (address == m_imageUrl)
            showPicture(image);
    });
    follow();
}

void SafeNetworkImage::follow() {
    const NetworkImageCache::Picture picture = NetworkImageCache::raster().picture(m_imageUrl);
    switch (picture.state) {
    case NetworkImageCache::State::Loading:
        m_shown = Shown::Loading;
        break;
    case NetworkImageCache::State::Loaded:
        return showPicture(picture.image);
    case NetworkImageCache::State::Failed:
        m_shown = m_showErrorIcon ? Shown::ErrorIcon : Shown::Blank;
        break;
    }
    redraw();
}

void SafeNetworkImage::showPicture(const QImage& image) {
    m_picture = image;
    m_shown = m_picture.isNull() ? Shown::Nothing : Shown::Picture;
    redraw();
}

void SafeNetworkImage::redraw() {
    m_spinner->setVisible(m_shown == Shown::Loading);
    // The spinner sits centred in a 24 by 24 box at the centre of the element.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    updateGeometry();
    update();
    emit shownChanged();
}

int SafeNetworkImage::errorIconSize() const {
    return int(m_width.value_or(m_height.value_or(24)));
}

QSize SafeNetworkImage::sizeHint() const {
    switch (m_shown) {
    case Shown::Loading:
        return {int(m_width.value_or(24)), int(m_height.value_or(24))};
    case Shown::Blank:
        return {int(m_width.value_or(0)), 8};
    case Shown::ErrorIcon:
        return {qMax(errorIconSize(), int(m_width.value_or(0))),
                qMax(errorIconSize(), int(m_height.value_or(0)))};
    case Shown::Picture:
    case Shown::Nothing:
        break;
    }
    const QSize natural = m_picture.isNull() ? QSize(0, 0) : m_picture.size();
    return {int(m_width.value_or(natural.width())), int(m_height.value_or(natural.height()))};
}

void SafeNetworkImage::paintEvent(QPaintEvent*) {
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    QPainter painter(this);
    if (m_shown == Shown::Picture) {
        // Cover the box: keep the aspect ratio, cut off what overflows.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize box = size();
        const QSize scaled = m_picture.size().scaled(box, Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2),
                           scaled);
        painter.setClipRect(rect());
        painter.drawImage(target, m_picture);
    } else if (m_shown == Shown::ErrorIcon) {
        const int side = errorIconSize();
        const QPixmap icon = Icons::material(QStringLiteral("hide_image"), colours::grey500, side);
        painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), icon);
    }
}

} // namespace scanvo
