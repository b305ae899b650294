#pragma once

#include "platform/screen_grabber.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

namespace scanvo {

// The screen through the desktop portal's Screenshot request on the session bus: the way a
// Wayland desktop allows. The portal asks the user, with its own selection of the region
// where it offers one (interface version 2 on), and answers with a picture file.
class PortalScreenGrabber : public ScreenGrabber {
public:
    void grab(QObject* context, std::function<void(ScreenGrab)> done) override;
};

// One Screenshot request in flight: waits for the portal's Response signal on the request
// object, then reports once and deletes itself. A child of the caller's context, so that an
// answer after the context has gone reaches nobody.
class PortalScreenshotRequest : public QObject {
    Q_OBJECT
public:
    PortalScreenshotRequest(QObject* context, std::function<void(ScreenGrab)> done);
    void start();

private slots:
    void response(uint code, const QVariantMap& results);

private:
    void ask(bool interactive);
    bool listenAt(const QString& path);
    void finish(ScreenGrab result);

    std::function<void(ScreenGrab)> m_done;
    QString m_listening;
    bool m_finished = false;
};

} // namespace scanvo
