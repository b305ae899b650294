#pragma once

#include "core/capture/crop_rotation.h"

#include <QMetaType>
#include <QRectF>

namespace scanvo {

// What the crop page was confirmed with: the rectangle in fractions of the picture as turned
// (left, top, right, bottom in 0..1) and the turn. It travels as the crop route's result.
struct CropSelection {
    QRectF rect;
    CropRotation rotation = CropRotation::Up;
};

} // namespace scanvo

Q_DECLARE_METATYPE(scanvo::CropSelection)
