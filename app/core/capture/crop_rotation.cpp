#include "core/capture/crop_rotation.h"

using namespace Qt::StringLiterals;

namespace scanvo {

QString cropRotationName(CropRotation rotation) {
    switch (rotation) {
    case CropRotation::Up:
        return u"up"_s;
    case CropRotation::Right:
        return u"right"_s;
    case CropRotation::Down:
        return u"down"_s;
    case CropRotation::Left:
        return u"left"_s;
    }
    return u"up"_s;
}

CropRotation cropRotationFromName(const QString& name) {
    if (name == u"right")
        return CropRotation::Right;
    if (name == u"down")
        return CropRotation::Down;
    if (name == u"left")
        return CropRotation::Left;
    return CropRotation::Up;
}

CropRotation turnedClockwise(CropRotation rotation) {
    switch (rotation) {
    case CropRotation::Up:
        return CropRotation::Right;
    case CropRotation::Right:
        return CropRotation::Down;
    case CropRotation::Down:
        return CropRotation::Left;
    case CropRotation::Left:
        return CropRotation::Up;
    }
    return CropRotation::Up;
}

CropRotation turnedAnticlockwise(CropRotation rotation) {
    switch (rotation) {
    case CropRotation::Up:
        return CropRotation::Left;
    case CropRotation::Left:
        return CropRotation::Down;
    case CropRotation::Down:
        return CropRotation::Right;
    case CropRotation::Right:
        return CropRotation::Up;
    }
    return CropRotation::Up;
}

int cropRotationDegrees(CropRotation rotation) {
    switch (rotation) {
    case CropRotation::Up:
        return 0;
    case CropRotation::Right:
        return 90;
    case CropRotation::Down:
        return 180;
    case CropRotation::Left:
        return 270;
    }
    return 0;
}

} // namespace scanvo
