#include "ui/root/setup_window.h"

#include "platform/platform_services.h"
#include "platform/screen_query.h"
#include "platform/window_manager.h"

#include <algorithm>

namespace scanvo {

QSize initialWindowSize(const QSize& display) {
    return QSize(std::min(display.width() - 60, 500), std::min(display.height() - 60, 800));
}

void setupWindow(PlatformServices& services, QWidget* window) {
    if (!window)
        return;
    WindowOptions options;
    options.size = initialWindowSize(services.screenQuery().primaryDisplaySize());
    options.centre = true;
    options.minimumSize = minimumWindowSize();
    options.background = Qt::transparent;
    options.showInTaskBar = true;
    WindowManager& manager = services.windowManager();
    manager.apply(window, options);
    manager.showAndFocus(window);
}

} // namespace scanvo
