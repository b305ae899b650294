#include "platform/diagnostics.h"
#include "platform/keychain_key_backend.h"
#include "platform/sealed_store.h"
#include "support/test_main.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace scanvo;

// The real credential-store backend on a machine where none answers (this test's session bus
// address leads nowhere): the store falls back to its key file with one diagnostic line.
class TestKeychainFallback : public QObject {
    Q_OBJECT

private slots:
    void noCredentialStoreMeansTheKeyFile() {
        QTemporaryDir dir;
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });
        {
            SealedStore store(dir.path(), SealedStore::KeyPlace::CredentialStoreFirst,
                              std::make_unique<KeychainKeyBackend>(std::chrono::seconds(5)));
            QVERIFY(store.write(u"UUID"_s, u"abc"_s));
            QVERIFY(QFile::exists(store.keyFilePath()));
        }
        SealedStore again(dir.path(), SealedStore::KeyPlace::CredentialStoreFirst,
                          std::make_unique<KeychainKeyBackend>(std::chrono::seconds(5)));
        QCOMPARE(again.read(u"UUID"_s), u"abc"_s);
        setDiagnosticSink({});
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(u"credential store does not answer"_s));
        QVERIFY(lines.first().contains(u"key file"_s));
    }
};

SCANVO_TEST_MAIN(TestKeychainFallback)
#include "tst_keychain_fallback.moc"
