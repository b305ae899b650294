#pragma once

#include "platform/window_manager.h"

namespace scanvo {

// Applies the window options to a top-level widget in this order: normal title bar; leave
// full screen; restore from maximised; restore from minimised; size; centre; minimum size;
// background; task-bar visibility.
class WidgetWindowManager : public WindowManager {
public:
    void apply(QWidget* window, const WindowOptions& options) override;
    void showAndFocus(QWidget* window) override;
    void hide(QWidget* window) override;
};

} // namespace scanvo
