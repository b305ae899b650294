#pragma once

#include "platform/screen_query.h"

namespace scanvo {

// The primary screen's size in logical pixels; an empty size when there is no screen.
class PrimaryScreenQuery : public ScreenQuery {
public:
    QSize primaryDisplaySize() override;
};

} // namespace scanvo
