#pragma once

#include "core/capture/crop_rotation.h"

#include <QObject>
#include <QRectF>

namespace scanvo {

// The state of the crop control: the crop rectangle in fractions of the picture as it is
// currently turned (left, top, right, bottom in 0..1) and the rotation. Turning the picture
// turns the rectangle with it.
class CropController : public QObject {
    Q_OBJECT
public:
    explicit CropController(const QRectF& initialRect, QObject* parent = nullptr);

    QRectF rect() const { return m_rect; }
    CropRotation rotation() const { return m_rotation; }
    QString rotationName() const { return cropRotationName(m_rotation); }

    // Takes a rectangle chosen on the control; it is kept inside the picture.
    void setRect(const QRectF& rect);

    // A quarter turn clockwise: the centre (cx, cy) goes to (1 - cy, cx), the width and
    // height fractions stay. An edge pushed out of the picture is brought back in.
    void rotateRight();
    // A quarter turn anticlockwise: the centre goes to (cy, 1 - cx).
    void rotateLeft();

signals:
    void changed();

private:
    void placeCentred(QPointF centre, QSizeF size);

    QRectF m_rect;
    CropRotation m_rotation = CropRotation::Up;
};

} // namespace scanvo
