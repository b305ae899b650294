#pragma once

#include <QSize>

namespace scanvo {

// The primary display's size in logical (device-independent) pixels.
class ScreenQuery {
public:
    virtual ~ScreenQuery() = default;
    virtual QSize primaryDisplaySize() = 0;
};

} // namespace scanvo
