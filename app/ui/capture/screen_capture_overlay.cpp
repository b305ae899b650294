#include "ui/capture/screen_capture_overlay.h"

#include "core/capture/screen_region.h"
#include "ui/toolkit/theme_colours.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace scanvo {

using namespace Qt::StringLiterals;

namespace {

const QColor dimming = colours::captureDimming;
const QColor frame = colours::accentBlue;
// A press that moved less than this is a click, not a drag: it selects nothing.
constexpr int smallestDrag = 3;

} // namespace

ScreenCaptureSurface::ScreenCaptureSurface(ScreenShot shot, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_shot(std::move(shot)) {
    setObjectName(u"screenCaptureSurface"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Numbers and a picture only: no reading direction to follow.
    setLayoutDirection(Qt::LeftToRight);
    // Drawn at the screen's logical size, sharp at its physical one.
    if (!m_shot.geometry.isEmpty())
        m_shot.picture.setDevicePixelRatio(double(m_shot.picture.width()) / m_shot.geometry.width());
    setGeometry(m_shot.geometry);
}

QRect ScreenCaptureSurface::selection() const {
    if (!m_anchor)
        return {};
    // Both corners' pixels belong to it, whichever way the drag went (QRect::normalized
    // would drop one row and column of a backward drag).
    const QPoint topLeft(std::min(m_anchor->x(), m_current.x()), std::min(m_anchor->y(), m_current.y()));
    const QPoint bottomRight(std::max(m_anchor->x(), m_current.x()), std::max(m_anchor->y(), m_current.y()));
    return QRect(topLeft, bottomRight).intersected(rect());
}

QString ScreenCaptureSurface::sizeText() const {
    const QRect region = physicalRegion(selection(), m_shot.geometry.size(), m_shot.picture.size());
    return QString::number(region.width()) + u" × "_s + QString::number(region.height());
}

void ScreenCaptureSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), m_shot.picture);
    const QRect chosen = selection();
    QPainterPath dimmed;
    dimmed.addRect(rect());
    if (!chosen.isEmpty()) {
        QPainterPath hole;
        hole.addRect(chosen);
        dimmed = dimmed.subtracted(hole);
    }
    painter.fillPath(dimmed, dimming);
    if (chosen.isEmpty())
        return;

    painter.setPen(QPen(frame, 1));
    painter.drawRect(chosen.adjusted(0, 0, -1, -1));

    // The size beside the rectangle: below it where there is room, else above or inside.
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    // Width first, read left to right whatever the application's direction: the text has
    // no strong character of its own to set it.
    painter.setLayoutDirection(Qt::LeftToRight);
    const QString text = u"\u2066"_s + sizeText() + u"\u2069"_s;
    const QFontMetrics metrics(font);
    QRect label(0, 0, metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
    label.moveTopLeft(chosen.bottomLeft() + QPoint(0, 6));
    if (label.bottom() > height())
        label.moveBottomLeft(chosen.topLeft() - QPoint(0, 6));
    if (label.top() < 0)
        label.moveTopLeft(chosen.topLeft() + QPoint(6, 6));
    label.moveLeft(std::clamp(label.left(), 0, std::max(0, width() - label.width())));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours::captureLabel);
    painter.drawRoundedRect(label, 4, 4);
    painter.setPen(colours::white);
    painter.drawText(label, Qt::AlignCenter, text);
}

void ScreenCaptureSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit cancelled();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_anchor = event->position().toPoint();
    m_current = *m_anchor;
    update();
}

void ScreenCaptureSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!m_anchor)
        return;
    m_current = event->position().toPoint();
    update();
}

void ScreenCaptureSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_anchor)
        return;
    m_current = event->position().toPoint();
    const QRect chosen = selection();
    m_anchor.reset();
    update();
    if (chosen.width() < smallestDrag || chosen.height() < smallestDrag)
        return;
    const QImage region = cutRegion(m_shot.picture, chosen, m_shot.geometry.size());
    if (!region.isNull())
        emit selected(region);
}

void ScreenCaptureSurface::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

ScreenCaptureOverlay::ScreenCaptureOverlay(const QList<ScreenShot>& screens, QObject* parent)
    : QObject(parent) {
    for (const ScreenShot& shot : screens) {
        auto* surface = new ScreenCaptureSurface(shot);
        connect(surface, &ScreenCaptureSurface::selected, this, [this](const QImage& region) {
            if (m_finished)
                return;
            finish();
            emit selected(region);
        });
        connect(surface, &ScreenCaptureSurface::cancelled, this, [this] {
            if (m_finished)
                return;
            finish();
            emit cancelled();
        });
        m_surfaces.append(surface);
    }
}

ScreenCaptureOverlay::~ScreenCaptureOverlay() {
    qDeleteAll(m_surfaces);
}

void ScreenCaptureOverlay::show() {
    for (ScreenCaptureSurface* surface : std::as_const(m_surfaces)) {
        surface->show();
        surface->raise();
    }
    // The keys go to the surface under the pointer, so that Escape works at once.
    ScreenCaptureSurface* keyed = m_surfaces.isEmpty() ? nullptr : m_surfaces.first();
    for (ScreenCaptureSurface* surface : std::as_const(m_surfaces)) {
        if (surface->geometry().contains(QCursor::pos()))
            keyed = surface;
    }
    if (keyed) {
        keyed->activateWindow();
        keyed->setFocus(Qt::ActiveWindowFocusReason);
        keyed->grabKeyboard();
    }
}

void ScreenCaptureOverlay::finish() {
    m_finished = true;
    for (ScreenCaptureSurface* surface : std::as_const(m_surfaces)) {
        surface->releaseKeyboard();
        surface->hide();
    }
}

} // namespace scanvo
