#include "platform/portal_screen_grabber_posix.h"

#include "platform/bounded_picture_reader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUrl>

namespace scanvo {

namespace {

using namespace Qt::StringLiterals;

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString screenshotInterface = u"org.freedesktop.portal.Screenshot"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;

// Response codes of a portal request.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

ScreenGrab unavailable(const QString& reason) {
    ScreenGrab result;
    result.kind = ScreenGrab::Kind::Unavailable;
    result.reason = reason;
    return result;
}

// The request object the portal will make for `token`: the caller's unique bus name without
// its colon, dots as underscores (so the signal can be listened to before the call).
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return portalPath + u"/request/"_s + sender + u'/' + token;
}

QString nextToken() {
    static int counter = 0;
    return u"scanvo_capture_"_s + QString::number(++counter);
}

} // namespace

void PortalScreenGrabber::grab(QObject* context, std::function<void(ScreenGrab)> done) {
    (new PortalScreenshotRequest(context, std::move(done)))->start();
}

PortalScreenshotRequest::PortalScreenshotRequest(QObject* context, std::function<void(ScreenGrab)> done)
    : QObject(context)
    , m_done(std::move(done)) {}

void PortalScreenshotRequest::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return finish(unavailable(u"no session bus: "_s + bus.lastError().message()));
    // The version says whether the portal offers its own selection of a region.
    QDBusMessage version = QDBusMessage::createMethodCall(portalService, portalPath,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    version << screenshotInterface << u"version"_s;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(version), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError())
            return finish(unavailable(u"no screenshot portal: "_s + reply.error().message()));
        ask(reply.value().variant().toUInt() >= 2);
    });
}

void PortalScreenshotRequest::ask(bool interactive) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = nextToken();
    // Listening first: the answer can come before the call returns.
    if (!listenAt(requestPath(bus, token)))
        return finish(unavailable(u"cannot listen for the portal's answer"_s));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, screenshotInterface, u"Screenshot"_s);
    const QVariantMap options{
        {u"handle_token"_s, token}, {u"modal"_s, true}, {u"interactive"_s, interactive}};
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* pending) {
        pending->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *pending;
        if (reply.isError())
            return finish(unavailable(u"the portal refused the screenshot: "_s + reply.error().message()));
        // Portals before version 0.9 choose the request path themselves.
        if (reply.value().path() != m_listening)
            listenAt(reply.value().path());
    });
}

bool PortalScreenshotRequest::listenAt(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_listening.isEmpty())
        bus.disconnect(portalService, m_listening, requestInterface, u"Response"_s, this,
                       SLOT(response(uint, QVariantMap)));
    m_listening = path;
    return bus.connect(portalService, path, requestInterface, u"Response"_s, this,
                       SLOT(response(uint, QVariantMap)));
}

void PortalScreenshotRequest::response(uint code, const QVariantMap& results) {
    if (code == responseCancelled) {
        ScreenGrab cancelled;
        cancelled.kind = ScreenGrab::Kind::Cancelled;
        return finish(cancelled);
    }
    if (code != responseSuccess)
        return finish(unavailable(u"the portal's screenshot failed with code "_s + QString::number(code)));
    const QUrl uri(results.value(u"uri"_s).toString());
    // Decoded under the bound of the pictures the user brings, not Qt's process-wide default:
    // a picture of a large or many-screen desktop passes 128 MB.
    const QImage picture =
        uri.isLocalFile()
            ? BoundedPictureReader::readFile(uri.toLocalFile(), BoundedPictureReader::userPictureBytes, false)
                  .image
            : QImage();
    if (picture.isNull())
        return finish(unavailable(u"the portal's picture cannot be read: "_s + uri.toString()));
    ScreenGrab region;
    region.kind = ScreenGrab::Kind::Region;
    region.region = picture.convertToFormat(QImage::Format_RGB32);
    finish(region);
}

void PortalScreenshotRequest::finish(ScreenGrab result) {
    if (m_finished)
        return;
    m_finished = true;
    if (!m_listening.isEmpty())
        QDBusConnection::sessionBus().disconnect(portalService, m_listening, requestInterface, u"Response"_s,
                                                 this, SLOT(response(uint, QVariantMap)));
    // Later, never inside grab(): the caller's flow is the same for every way.
    QMetaObject::invokeMethod(
        this,
        [this, result = std::move(result)]() mutable {
            if (m_done)
                m_done(std::move(result));
            deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace scanvo
