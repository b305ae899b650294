#include "ui/toolkit/safe_svg_image.h"

#include "core/images/network_image_cache.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme_colours.h"

#include <QPainter>
#include <QSvgRenderer>

namespace scanvo {

SafeSvgImage::SafeSvgImage(const QString& imageUrl, qreal width, qreal height, QWidget* parent)
    : QWidget(parent)
    , m_imageUrl(imageUrl)
    , m_width(width)
    , m_height(height)
    , m_renderer(new QSvgRenderer(this))
    , m_spinner(new BusySpinner(20, this)) {
    setFixedSize(sizeHint());
    m_spinner->setStrokeWidth(2);
    m_spinner->move(0, 0); // in its box, not centred
    NetworkImageCache& cache = NetworkImageCache::svg();
    connect(&cache, &NetworkImageCache::finished, this, [this](const QString& address) {
        if (address == m_imageUrl)
            follow();
    });
    follow();
}

void SafeSvgImage::follow() {
    const NetworkImageCache::Entry entry = NetworkImageCache::svg().entry(m_imageUrl);
    if (entry.state == NetworkImageCache::State::Loading)
        m_shown = Shown::Loading;
    else if (entry.state == NetworkImageCache::State::Loaded && m_renderer->load(entry.body) &&
             m_renderer->isValid())
        m_shown = Shown::Icon;
    else
        m_shown = Shown::Fallback; // failed, or not an SVG document: never a blank
    m_spinner->setVisible(m_shown == Shown::Loading);
    update();
}

void SafeSvgImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_shown == Shown::Icon) {
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer->render(&painter, QRectF(0, 0, m_width, m_height));
    } else if (m_shown == Shown::Fallback) {
        const int side = int(qMin(m_width, m_height));
        painter.drawPixmap(
            0, 0, Icons::material(QStringLiteral("grid_view"), colours::grey500, side, IconStyle::Outlined));
    }
}

} // namespace scanvo
