#include "desktop/widget_window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace scanvo {

void WidgetWindowManager::apply(QWidget* window, const WindowOptions& options) {
    if (!window)
        return;
    // Title bar style: the system's normal frame.
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        window->setWindowFlag(Qt::FramelessWindowHint, false);
    if (window->isFullScreen())
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    if (window->isMaximized())
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (options.size.isValid())
        window->resize(options.size);
    if (options.centre) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // move() places the frame; its margins are known once the window exists.
            const QRect current = window->frameGeometry();
            const QMargins margins(
                window->geometry().left() - current.left(), window->geometry().top() - current.top(),
                current.right() - window->geometry().right(), current.bottom() - window->geometry().bottom());
            QRect frame(QPoint(), window->size().grownBy(margins));
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    if (options.minimumSize.isValid())
        window->setMinimumSize(options.minimumSize);
    // A fully transparent background leaves the painting to the content; any other colour
    // fills the window behind it.
    if (options.background.alpha() > 0) {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, options.background);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    }
    if (window->windowFlags().testFlag(Qt::Tool) == options.showInTaskBar)
        window->setWindowFlag(Qt::Tool, !options.showInTaskBar);
}

void WidgetWindowManager::showAndFocus(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
}

void WidgetWindowManager::hide(QWidget* window) {
    if (window)
        window->hide();
}

} // namespace scanvo
