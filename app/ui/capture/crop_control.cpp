#include "ui/capture/crop_control.h"

#include "core/capture/crop_controller.h"
#include "core/capture/picture_preview.h"
#include "ui/toolkit/theme_colours.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace scanvo {

namespace {

// Large enough for a sharp picture on any screen the window fits on.
constexpr int previewMaxSide = 2560;
constexpr int spinnerStepMs = 16;

// Clamps into [lo, hi], the lower bound winning when the bounds cross (a rectangle already
// below the minimum size, a rounding step), where std::clamp would be undefined. The picture's
// edge is always the bound that wins.
qreal bounded(qreal value, qreal lo, qreal hi) {
    return std::max(lo, std::min(value, hi));
}

} // namespace

CropControl::CropControl(const QByteArray& imageBytes, CropController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller) {
    setObjectName(QStringLiteral("cropControl"));
    setMinimumSize(2 * outerMargin + 1, 2 * outerMargin + 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (m_controller)
        connect(m_controller, &CropController::changed, this, [this] {
            updateTurnedPicture();
            update();
        });
    m_spinnerTimer.setInterval(spinnerStepMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 8) % 360;
        update();
    });
    m_spinnerTimer.start();
    loadPicturePreview(imageBytes, previewMaxSide, this, [this](QImage preview) { showPicture(preview); });
}

void CropControl::showPicture(const QImage& preview) {
    if (preview.isNull())
        return; // bytes that are no picture: the spinner keeps turning
    m_preview = preview;
    m_spinnerTimer.stop();
    updateTurnedPicture();
    update();
    emit pictureShown();
}

void CropControl::updateTurnedPicture() {
    if (m_preview.isNull() || !m_controller)
        return;
    const int degrees = cropRotationDegrees(m_controller->rotation());
    if (degrees == m_turnedDegrees)
        return;
    m_turned = degrees == 0 ? m_preview : m_preview.transformed(QTransform().rotate(degrees));
    m_turnedDegrees = degrees;
}

QRectF CropControl::pictureRect() const {
    if (m_turned.isNull())
        return {};
    const QRectF area = QRectF(rect()).adjusted(outerMargin, outerMargin, -outerMargin, -outerMargin);
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    QSizeF size = QSizeF(m_turned.size());
    size.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF CropControl::cropRect() const {
    const QRectF picture = pictureRect();
    if (picture.isEmpty() || !m_controller)
        return {};
    const QRectF f = m_controller->rect();
    return QRectF(picture.left() + f.left() * picture.width(), picture.top() + f.top() * picture.height(),
                  f.width() * picture.width(), f.height() * picture.height());
}

void CropControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = pictureRect();
    if (picture.isEmpty()) {
        paintSpinner(painter);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_turned);
    paintCrop(painter, picture, cropRect());
}

void CropControl::paintSpinner(QPainter& painter) {
    const qreal side = 36;
    const QRectF box(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    QPen pen(palette().color(QPalette::Highlight), 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arcs in 1/16 degree, anticlockwise: a 270-degree arc that turns clockwise.
    painter.drawArc(box, -m_spinnerAngle * 16, 270 * 16);
}

void CropControl::paintCrop(QPainter& painter, const QRectF& picture, const QRectF& crop) {
    QPainterPath outside;
    outside.addRect(picture);
    outside.addRect(crop);
    outside.setFillRule(Qt::OddEvenFill);
    painter.fillPath(outside, colours::cropOutside);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colours::cropFrame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(crop);

    if (isDragging()) {
        painter.setPen(QPen(colours::cropGrid, 1));
        for (int i = 1; i <= 2; ++i) {
            const qreal x = crop.left() + crop.width() * i / 3;
            const qreal y = crop.top() + crop.height() * i / 3;
            painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
            painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
        }
    }

    // Corner marks: two arms of 20 along the edges from each corner.
    painter.setPen(QPen(colours::white, 4, Qt::SolidLine, Qt::SquareCap));
    const qreal armX = std::min<qreal>(cornerArmLength, crop.width());
    const qreal armY = std::min<qreal>(cornerArmLength, crop.height());
    const struct {
        QPointF corner;
        qreal dx, dy;
    } corners[] = {{crop.topLeft(), 1, 1},
                   {crop.topRight(), -1, 1},
                   {crop.bottomLeft(), 1, -1},
                   {crop.bottomRight(), -1, -1}};
    for (const auto& c : corners) {
        painter.drawLine(c.corner, c.corner + QPointF(c.dx * armX, 0));
        painter.drawLine(c.corner, c.corner + QPointF(0, c.dy * armY));
    }
}

CropControl::Drag CropControl::dragAt(QPointF point) const {
    const QRectF crop = cropRect();
    if (crop.isNull() && pictureRect().isEmpty())
        return Drag::None;
    // Each corner owns a square of 50 around it; where squares overlap the nearest wins.
    const struct {
        QPointF corner;
        Drag drag;
    } corners[] = {{crop.topLeft(), Drag::TopLeft},
                   {crop.topRight(), Drag::TopRight},
                   {crop.bottomLeft(), Drag::BottomLeft},
                   {crop.bottomRight(), Drag::BottomRight}};
    Drag best = Drag::None;
    qreal bestDistance = 0;
    for (const auto& c : corners) {
        const QPointF d = point - c.corner;
        if (std::abs(d.x()) > handleTouchArea / 2.0 || std::abs(d.y()) > handleTouchArea / 2.0)
            continue;
        const qreal distance = QPointF::dotProduct(d, d);
        if (best == Drag::None || distance < bestDistance) {
            best = c.drag;
            bestDistance = distance;
        }
    }
    if (best != Drag::None)
        return best;
    return crop.contains(point) ? Drag::Move : Drag::None;
}

QRectF CropControl::draggedRect(QPointF to) const {
    const QRectF picture = pictureRect();
    const QPointF delta = to - m_dragStart;
    QRectF r = m_rectAtDragStart;
    // Never smaller than 50 on the displayed picture, nor larger than the picture itself.
    const qreal minW = std::min<qreal>(minimumCropSize, picture.width());
    const qreal minH = std::min<qreal>(minimumCropSize, picture.height());
    switch (m_drag) {
    case Drag::None:
        break;
    case Drag::Move: {
        const qreal dx = bounded(delta.x(), picture.left() - r.left(), picture.right() - r.right());
        const qreal dy = bounded(delta.y(), picture.top() - r.top(), picture.bottom() - r.bottom());
        r.translate(dx, dy);
        break;
    }
    case Drag::TopLeft:
    case Drag::BottomLeft:
        r.setLeft(bounded(r.left() + delta.x(), picture.left(), r.right() - minW));
        break;
    case Drag::TopRight:
    case Drag::BottomRight:
        r.setRight(std::min(std::max(r.right() + delta.x(), r.left() + minW), picture.right()));
        break;
    }
    switch (m_drag) {
    case Drag::TopLeft:
    case Drag::TopRight:
        r.setTop(bounded(r.top() + delta.y(), picture.top(), r.bottom() - minH));
        break;
    case Drag::BottomLeft:
    case Drag::BottomRight:
        r.setBottom(std::min(std::max(r.bottom() + delta.y(), r.top() + minH), picture.bottom()));
        break;
    default:
        break;
    }
    return r;
}

void CropControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isLoading() || !m_controller)
        return;
    m_drag = dragAt(event->position());
    if (m_drag == Drag::None)
        return;
    m_dragStart = event->position();
    m_rectAtDragStart = cropRect();
    update();
}

void CropControl::mouseMoveEvent(QMouseEvent* event) {
    if (!isDragging() || !m_controller)
        return;
    const QRectF picture = pictureRect();
    const QRectF r = draggedRect(event->position());
    m_controller->setRect(QRectF((r.left() - picture.left()) / picture.width(),
                                 (r.top() - picture.top()) / picture.height(), r.width() / picture.width(),
                                 r.height() / picture.height()));
}

void CropControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isDragging())
        return;
    m_drag = Drag::None;
    update();
}

} // namespace scanvo
