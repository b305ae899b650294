#include "ui/toolkit/safe_svg_image.h"

#include "core/images/network_image_cache.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme_colours.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>

namespace scanvo {

namespace {

struct RenderedSvg {
    bool valid = false;
    QImage image;
};

// Runs on a pool thread: the renderer is made and used there only.
RenderedSvg renderSvg(const QByteArray& body, const QSize& size, qreal pixelRatio) {
    QSvgRenderer renderer(body);
    if (!renderer.isValid())
        return {};
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {true, {}};
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return {true, image};
}

} // namespace

SafeSvgImage::SafeSvgImage(const QString& imageUrl, qreal width, qreal height, QWidget* parent)
    : QWidget(parent)
    , m_imageUrl(imageUrl)
    , m_width(width)
    , m_height(height)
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
    if (entry.state == NetworkImageCache::State::Loading) {
        show(Shown::Loading);
    } else if (entry.state == NetworkImageCache::State::Loaded) {
        m_body = entry.body;
        render(); // shown stays Loading until the render comes back
    } else {
        show(Shown::Fallback);
    }
}

void SafeSvgImage::render() {
    const qreal pixelRatio = devicePixelRatioF();
    m_renderSize = size() * pixelRatio;
    const int render = ++m_renders;
    // A child of this widget: when the widget goes first, the watcher goes with it and the
    // result is never delivered.
    auto* watcher = new QFutureWatcher<RenderedSvg>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, render] {
        watcher->deleteLater();
        if (render != m_renders)
            return; // a newer size was asked for
        const RenderedSvg rendered = watcher->result();
        m_icon = rendered.image;
        show(rendered.valid ? Shown::Icon : Shown::Fallback); // not an SVG document: never a blank
    });
    watcher->setFuture(QtConcurrent::run(renderSvg, m_body, size(), pixelRatio));
}

void SafeSvgImage::show(Shown shown) {
    m_shown = shown;
    m_spinner->setVisible(m_shown == Shown::Loading);
    update();
}

void SafeSvgImage::resizeEvent(QResizeEvent*) {
    if (!m_body.isEmpty() && m_shown != Shown::Fallback && size() * devicePixelRatioF() != m_renderSize)
        render();
}

void SafeSvgImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_shown == Shown::Icon) {
        painter.drawImage(QPointF(0, 0), m_icon);
    } else if (m_shown == Shown::Fallback) {
        const int side = int(qMin(m_width, m_height));
        painter.drawPixmap(
            0, 0, Icons::material(QStringLiteral("grid_view"), colours::grey500, side, IconStyle::Outlined));
    }
}

} // namespace scanvo
