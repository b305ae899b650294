#pragma once

#include <QString>

namespace scanvo {

// The four quarter turns of the crop control: "up" is the picture as decoded, "right" a
// quarter turn clockwise, "down" a half turn, "left" a quarter turn anticlockwise.
enum class CropRotation { Up, Right, Down, Left };

QString cropRotationName(CropRotation rotation);
// Any text other than the four names means "up".
CropRotation cropRotationFromName(const QString& name);

CropRotation turnedClockwise(CropRotation rotation);
CropRotation turnedAnticlockwise(CropRotation rotation);
// Degrees clockwise on screen (0, 90, 180 or 270).
int cropRotationDegrees(CropRotation rotation);

} // namespace scanvo
