#include "platform/keychain_key_backend.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;
using namespace scanvo;

// A session bus that takes connections and never says a word: the credential store behind it
// does not answer, and the wait for it ends all the same.
class TestKeychainBoundedWait : public QObject {
    Q_OBJECT

    QLocalServer m_silentBus;
    QList<QLocalSocket*> m_clients;

private slots:
    void initTestCase() {
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(address.startsWith(u"unix:path="_s));
        const QString path = address.mid(10);
        QLocalServer::removeServer(path);
        QVERIFY(m_silentBus.listen(path));
        connect(&m_silentBus, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* client = m_silentBus.nextPendingConnection())
                m_clients.append(client);
        });
    }

    void aSilentCredentialStoreCountsAsUnavailable() {
        KeychainKeyBackend backend(std::chrono::milliseconds(500));
        QElapsedTimer clock;
        clock.start();
        const KeyBackend::Lookup lookup = backend.load();
        QCOMPARE(lookup.status, KeyBackend::Status::Unavailable);
        QVERIFY(!backend.save("0123456789abcdef0123456789abcdef"));
        qInfo() << "two bounded waits took" << clock.elapsed() << "ms";
    }
};

SCANVO_TEST_MAIN(TestKeychainBoundedWait)
#include "tst_keychain_bounded_wait.moc"
