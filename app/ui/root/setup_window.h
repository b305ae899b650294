#pragma once

#include <QSize>

class QWidget;

namespace scanvo {

class PlatformServices;

// The size the window opens at on a display of `display` logical pixels: 60 less than the
// display, at most 500 × 800.
QSize initialWindowSize(const QSize& display);
constexpr QSize minimumWindowSize() {
    return QSize(400, 500);
}

// Sizes the main window from the primary display (ScreenQuery), centred, with its minimum
// size, through the WindowManager of `services`, then shows and focuses it.
void setupWindow(PlatformServices& services, QWidget* window);

} // namespace scanvo
