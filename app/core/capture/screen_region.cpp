#include "core/capture/screen_region.h"

#include <cmath>

namespace scanvo {

QRect physicalRegion(const QRect& selection, const QSize& screenSize, const QSize& pictureSize) {
    if (screenSize.isEmpty() || pictureSize.isEmpty() || selection.isEmpty())
        return {};
    const double scaleX = double(pictureSize.width()) / screenSize.width();
    const double scaleY = double(pictureSize.height()) / screenSize.height();
    // Edges, not pixels: the right edge of a selection is x + width.
    const int left = int(std::floor(selection.x() * scaleX + 1e-9));
    const int top = int(std::floor(selection.y() * scaleY + 1e-9));
    const int right = int(std::ceil((selection.x() + selection.width()) * scaleX - 1e-9));
    const int bottom = int(std::ceil((selection.y() + selection.height()) * scaleY - 1e-9));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
        .intersected(QRect(QPoint(0, 0), pictureSize));
}

QImage cutRegion(const QImage& picture, const QRect& selection, const QSize& screenSize) {
    const QRect region = physicalRegion(selection, screenSize, picture.size());
    if (region.isEmpty())
        return {};
    QImage cut = picture.copy(region);
    cut.setDevicePixelRatio(1.0);
    return cut;
}

} // namespace scanvo
