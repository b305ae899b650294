#include "core/capture/crop_controller.h"

#include <algorithm>

namespace scanvo {

namespace {

// Keeps one side (start and length, in fractions) inside 0..1 by moving it, and by
// shortening it only when it is longer than the picture.
void fitSide(double& start, double& length) {
    length = std::clamp(length, 0.0, 1.0);
    start = std::clamp(start, 0.0, 1.0 - length);
}

QRectF fitted(const QRectF& rect) {
    const QRectF r = rect.normalized();
    double left = r.left();
    double width = r.width();
    double top = r.top();
    double height = r.height();
    fitSide(left, width);
    fitSide(top, height);
    return QRectF(left, top, width, height);
}

} // namespace

CropController::CropController(const QRectF& initialRect, QObject* parent)
    : QObject(parent)
    , m_rect(fitted(initialRect)) {}

void CropController::setRect(const QRectF& rect) {
    m_rect = fitted(rect);
    emit changed();
}

void CropController::rotateRight() {
    const QPointF c = m_rect.center();
    m_rotation = turnedClockwise(m_rotation);
    placeCentred(QPointF(1.0 - c.y(), c.x()), m_rect.size());
    emit changed();
}

void CropController::rotateLeft() {
    const QPointF c = m_rect.center();
    m_rotation = turnedAnticlockwise(m_rotation);
    placeCentred(QPointF(c.y(), 1.0 - c.x()), m_rect.size());
    emit changed();
}

void CropController::placeCentred(QPointF centre, QSizeF size) {
    const QPointF half(size.width() / 2, size.height() / 2);
    m_rect = fitted(QRectF(centre - half, size));
}

} // namespace scanvo
