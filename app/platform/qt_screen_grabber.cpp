#include "platform/qt_screen_grabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace scanvo {

QList<ScreenShot> QtScreenGrabber::grabScreens() {
    QList<ScreenShot> shots;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // Window 0 is the whole screen; the picture comes in the screen's physical pixels.
        const QImage picture = screen->grabWindow(0).toImage();
        if (!picture.isNull() && !screen->geometry().isEmpty())
            shots.append({picture.convertToFormat(QImage::Format_RGB32), screen->geometry()});
    }
    return shots;
}

void QtScreenGrabber::grab(QObject* context, std::function<void(ScreenGrab)> done) {
    ScreenGrab result;
    result.screens = grabScreens();
    result.kind = result.screens.isEmpty() ? ScreenGrab::Kind::Unavailable : ScreenGrab::Kind::Screens;
    if (result.screens.isEmpty())
        result.reason =
            QStringLiteral("no screen gave a picture on the platform ") + QGuiApplication::platformName();
    // Later, as the portal answers: the caller's flow is the same for both.
    QMetaObject::invokeMethod(
        context,
        [guard = QPointer<QObject>(context), done = std::move(done), result = std::move(result)]() mutable {
            if (guard)
                done(std::move(result));
        },
        Qt::QueuedConnection);
}

} // namespace scanvo
