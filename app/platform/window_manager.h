#pragma once

#include <QColor>
#include <QSize>

class QWidget;

namespace scanvo {

struct WindowOptions {
    QSize size;
    bool centre = true;
    QSize minimumSize;
    QColor background = Qt::transparent;
    bool showInTaskBar = true;
};

// What setupWindow needs of the window: apply the options in their order, then show and
// focus the window. A screen capture hides it while the screens are grabbed, and a later
// start of the program brings it back to the front with showAndFocus (minimised or not).
class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual void apply(QWidget* window, const WindowOptions& options) = 0;
    virtual void showAndFocus(QWidget* window) = 0;
    virtual void hide(QWidget* window) = 0;
};

} // namespace scanvo
