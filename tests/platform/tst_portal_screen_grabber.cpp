// The desktop portal's Screenshot request as the program makes it, against a small portal of
// the test's own on a private session bus (a real dbus-daemon): the version asked first, the
// interactive selection where the portal offers it, the answer on the request object, and
// every way the portal can say no.

#include "platform/portal_screen_grabber_posix.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// The portal's side: org.freedesktop.portal.Screenshot at version `version`, answering
// every request with `code` and the picture file `uri` a moment after the call returned.
class TestPortal : public QDBusVirtualObject {
public:
    explicit TestPortal(QDBusConnection connection)
        : m_connection(std::move(connection)) {}

    uint version = 2;
    uint code = 0;
    QString uri;
    bool ownPath = false; // answers on a path of its own choosing, as portals before 0.9 did
    QVariantMap lastOptions;
    int calls = 0;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == u"org.freedesktop.DBus.Properties"_s && message.member() == u"Get"_s) {
            if (message.arguments().value(0).toString() != u"org.freedesktop.portal.Screenshot"_s)
                return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
            return true;
        }
        if (message.interface() != u"org.freedesktop.portal.Screenshot"_s ||
            message.member() != u"Screenshot"_s)
            return false;
        ++calls;
        lastOptions = qdbus_cast<QVariantMap>(message.arguments().value(1));
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = ownPath ? u"/org/freedesktop/portal/desktop/request/other/7"_s
                                     : u"/org/freedesktop/portal/desktop/request/"_s + sender + u'/' +
                                           lastOptions.value(u"handle_token"_s).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QTimer::singleShot(50, [this, path] {
            QDBusMessage response =
                QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            response << code << QVariantMap{{u"uri"_s, uri}};
            m_connection.send(response);
        });
        return true;
    }

private:
    QDBusConnection m_connection;
};

} // namespace

class TestPortalScreenGrabber : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(m_bus.waitForReadyRead(10000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // The program's own connection is the session bus; the portal has one of its own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address), u"portal"_s));
        QVERIFY(m_portalBus->isConnected());
        m_portal = std::make_unique<TestPortal>(*m_portalBus);

        QImage picture(60, 30, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        m_picture = m_dir.filePath(u"Screenshot.png"_s);
        QVERIFY(picture.save(m_picture));
    }
    void cleanupTestCase() {
        m_portalBus.reset();
        QDBusConnection::disconnectFromBus(u"portal"_s);
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void answers_data() {
        QTest::addColumn<bool>("portalThere");
        QTest::addColumn<uint>("version");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("ownPath");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        const QSize small(60, 30);
        const QRgb green = qRgb(10, 200, 30);
        const QString picture = QUrl::fromLocalFile(m_dir.filePath(u"Screenshot.png"_s)).toString();
        const int region = int(ScreenGrab::Kind::Region);
        QTest::newRow("its own selection")
            << true << 2u << 0u << picture << false << region << true << small << green;
        QTest::newRow("no selection before version 2")
            << true << 1u << 0u << picture << false << region << false << small << green;
        QTest::newRow("a request path of its own")
            << true << 2u << 0u << picture << true << region << true << small << green;
        QTest::newRow("cancelled by the user") << true << 2u << 1u << QString() << false
                                               << int(ScreenGrab::Kind::Cancelled) << true << small << green;
        QTest::newRow("failed") << true << 2u << 2u << QString() << false
                                << int(ScreenGrab::Kind::Unavailable) << true << small << green;
        QTest::newRow("a picture that is not there")
            << true << 2u << 0u << QUrl::fromLocalFile(m_dir.filePath(u"gone.png"_s)).toString() << false
            << int(ScreenGrab::Kind::Unavailable) << true << small << green;
        QTest::newRow("not a local file") << true << 2u << 0u << u"https://example.org/shot.png"_s << false
                                          << int(ScreenGrab::Kind::Unavailable) << true << small << green;
        // A desktop over Qt's default limit of 128 MB (6000 x 6000 at 4 bytes is 144 MB).
        QTest::newRow("a picture over Qt's default limit")
            << true << 2u << 0u << QUrl::fromLocalFile(test::fixture(u"capture/large-6000.png"_s)).toString()
            << false << region << true << QSize(6000, 6000) << qRgb(0x33, 0x66, 0x99);
        QTest::newRow("no portal") << false << 2u << 0u << picture << false
                                   << int(ScreenGrab::Kind::Unavailable) << false << small << green;
    }
    void answers() {
        QFETCH(bool, portalThere);
        QFETCH(uint, version);
        QFETCH(uint, code);
        QFETCH(QString, uri);
        QFETCH(bool, ownPath);
        QFETCH(int, kind);
        QFETCH(bool, interactive);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        m_portal->version = version;
        m_portal->code = code;
        m_portal->uri = uri;
        m_portal->ownPath = ownPath;
        m_portal->calls = 0;
        if (portalThere) {
            QVERIFY(m_portalBus->registerService(u"org.freedesktop.portal.Desktop"_s));
            QVERIFY(m_portalBus->registerVirtualObject(u"/org/freedesktop/portal/desktop"_s, m_portal.get()));
        }

        QObject context;
        std::optional<ScreenGrab> result;
        PortalScreenGrabber grabber;
        grabber.grab(&context, [&](ScreenGrab answer) { result = std::move(answer); });
        QVERIFY(!result.has_value()); // never inside the call
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QCOMPARE(int(result->kind), kind);
        QCOMPARE(m_portal->calls, portalThere ? 1 : 0);
        if (portalThere) {
            QCOMPARE(m_portal->lastOptions.value(u"interactive"_s).toBool(), interactive);
            QVERIFY(
                m_portal->lastOptions.value(u"handle_token"_s).toString().startsWith(u"scanvo_capture_"_s));
        }
        if (result->kind == ScreenGrab::Kind::Region) {
            QCOMPARE(result->region.size(), size);
            QCOMPARE(result->region.pixel(5, 5), colour);
        }
        if (result->kind == ScreenGrab::Kind::Unavailable)
            QVERIFY(!result->reason.isEmpty());

        if (portalThere) {
            m_portalBus->unregisterObject(u"/org/freedesktop/portal/desktop"_s);
            QVERIFY(m_portalBus->unregisterService(u"org.freedesktop.portal.Desktop"_s));
        }
    }

    // An answer after the caller has gone reaches nobody.
    void anAnswerAfterTheContextWentIsDropped() {
        m_portal->version = 2;
        m_portal->code = 0;
        m_portal->uri = QUrl::fromLocalFile(m_picture).toString();
        m_portal->ownPath = false;
        m_portal->calls = 0;
        QVERIFY(m_portalBus->registerService(u"org.freedesktop.portal.Desktop"_s));
        QVERIFY(m_portalBus->registerVirtualObject(u"/org/freedesktop/portal/desktop"_s, m_portal.get()));
        bool reported = false;
        auto context = std::make_unique<QObject>();
        PortalScreenGrabber grabber;
        grabber.grab(context.get(), [&](ScreenGrab) { reported = true; });
        QTRY_COMPARE(m_portal->calls, 1);
        context.reset();
        QTest::qWait(300);
        QVERIFY(!reported);
        m_portalBus->unregisterObject(u"/org/freedesktop/portal/desktop"_s);
        QVERIFY(m_portalBus->unregisterService(u"org.freedesktop.portal.Desktop"_s));
    }

private:
    QProcess m_bus;
    QTemporaryDir m_dir;
    QString m_picture;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<TestPortal> m_portal;
};

SCANVO_TEST_MAIN(TestPortalScreenGrabber)
#include "tst_portal_screen_grabber.moc"
