#include "platform/diagnostics.h"
#include "platform/key_file_backend.h"
#include "platform/sealed_store.h"
#include "support/test_main.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace scanvo;

namespace {

// Stands in for the system's credential store: it can answer, or stop answering.
class SwitchableCredentialStore : public KeyBackend {
public:
    struct Shared {
        bool answering = true;
        QByteArray key;
        int loads = 0;
        int saves = 0;
    };
    explicit SwitchableCredentialStore(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared)) {}

    QString name() const override { return u"the test credential store"_s; }
    Lookup load() override {
        ++m_shared->loads;
        if (!m_shared->answering)
            return {Status::Unavailable, {}};
        if (m_shared->key.isEmpty())
            return {Status::Missing, {}};
        return {Status::Found, m_shared->key};
    }
    bool save(const QByteArray& key) override {
        ++m_shared->saves;
        if (!m_shared->answering)
            return false;
        m_shared->key = key;
        return true;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void overwrite(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

} // namespace

class TestSealedStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<SwitchableCredentialStore::Shared> m_credentials;
    QStringList m_lines;

    // One run of the program: a new instance over the same folder.
    std::unique_ptr<SealedStore>
    run(SealedStore::KeyPlace place = SealedStore::KeyPlace::CredentialStoreFirst) {
        return std::make_unique<SealedStore>(m_dir->path(), place,
                                             std::make_unique<SwitchableCredentialStore>(m_credentials));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_credentials = std::make_shared<SwitchableCredentialStore::Shared>();
        m_lines.clear();
        setDiagnosticSink([this](const QString& line) { m_lines.append(line); });
    }
    void cleanup() { setDiagnosticSink({}); }

    void valuesSurviveARestartAndNeverShowInTheFile_data() {
        QTest::addColumn<int>("place");
        QTest::newRow("credential store") << int(SealedStore::KeyPlace::CredentialStoreFirst);
        QTest::newRow("key file") << int(SealedStore::KeyPlace::KeyFileOnly);
    }
    void valuesSurviveARestartAndNeverShowInTheFile() {
        QFETCH(int, place);
        const auto keyPlace = SealedStore::KeyPlace(place);
        const QString persian = u"شناسه-نصب-۱۲۳"_s;
        {
            auto store = run(keyPlace);
            QVERIFY(!store->read(u"UUID"_s));
            QVERIFY(store->write(u"UUID"_s, persian));
            QVERIFY(store->write(u"last_conversion_time"_s, u"1767225600123"_s));
            QVERIFY(store->write(u"SaveToHistory"_s, u"true"_s));
            QVERIFY(store->write(u"SaveToHistory"_s, u"false"_s));
            QCOMPARE(store->read(u"SaveToHistory"_s), u"false"_s);
        }
        auto again = run(keyPlace);
        QCOMPARE(again->read(u"UUID"_s), persian);
        QCOMPARE(again->read(u"last_conversion_time"_s), u"1767225600123"_s);
        QCOMPARE(again->read(u"SaveToHistory"_s), u"false"_s);
        QVERIFY(!again->read(u"FirstTime"_s));

        const QByteArray sealed = contentOf(again->sealedFilePath());
        QVERIFY(!sealed.isEmpty());
        for (const QByteArray& clear : {persian.toUtf8(), QByteArray("1767225600123"), QByteArray("UUID"),
                                        QByteArray("SaveToHistory"), QByteArray("false")})
            QVERIFY2(!sealed.contains(clear), clear.constData());
        QCOMPARE(QFile::exists(again->keyFilePath()), keyPlace == SealedStore::KeyPlace::KeyFileOnly);
        if (keyPlace == SealedStore::KeyPlace::KeyFileOnly)
            QCOMPARE(m_credentials->loads + m_credentials->saves, 0); // never asked
        QVERIFY2(m_lines.isEmpty(), qPrintable(m_lines.join(u'\n')));
    }

    void theKeyFileIsOwnerOnly() {
        auto store = run(SealedStore::KeyPlace::KeyFileOnly);
        QVERIFY(store->write(u"UUID"_s, u"x"_s));
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QCOMPARE(QFile::permissions(store->keyFilePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 owner);
        QCOMPARE(QFile::permissions(store->sealedFilePath()) &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 owner);
    }

    void aCredentialStoreThatStopsAnsweringLeavesTheSealedFileAsItWas() {
        {
            auto store = run();
            QVERIFY(store->write(u"UUID"_s, u"abc"_s));
        }
        const QString sealedPath = run()->sealedFilePath();
        const QByteArray before = contentOf(sealedPath);
        m_credentials->answering = false;

        auto locked = run();
        QVERIFY(!locked->read(u"UUID"_s));
        QCOMPARE(m_lines.size(), 1); // the run's one line about the key
        QVERIFY(!locked->write(u"UUID"_s, u"new"_s));
        QVERIFY(!locked->write(u"FirstTime"_s, u"false"_s));
        QCOMPARE(m_lines.size(), 3); // and one per failed write
        QVERIFY(!m_lines.join(u'\n').contains(u"new"_s));
        QCOMPARE(contentOf(sealedPath), before);
        QVERIFY(!QFile::exists(locked->keyFilePath())); // no second key was made

        m_credentials->answering = true; // back again in a later run
        QCOMPARE(run()->read(u"UUID"_s), u"abc"_s);
    }

    void aLostKeyNeverLeadsToResealing() {
        {
            auto store = run();
            QVERIFY(store->write(u"UUID"_s, u"abc"_s));
        }
        const QByteArray before = contentOf(run()->sealedFilePath());
        m_credentials->key.clear(); // the entry was removed from the credential store
        auto store = run();
        QVERIFY(!store->read(u"UUID"_s));
        QVERIFY(!store->write(u"UUID"_s, u"other"_s));
        QCOMPARE(contentOf(store->sealedFilePath()), before);
        QCOMPARE(m_credentials->key, QByteArray()); // no new key put there either
    }

    void withoutACredentialStoreTheKeyFileIsChosenOnceAndRemembered() {
        m_credentials->answering = false;
        {
            auto store = run();
            QVERIFY(store->write(u"UUID"_s, u"abc"_s));
        }
        QCOMPARE(m_lines.size(), 1);
        QVERIFY(m_lines.first().contains(u"key file"_s));
        m_credentials->answering = true;
        const int asked = m_credentials->loads;
        auto later = run();
        QCOMPARE(later->read(u"UUID"_s), u"abc"_s);
        QVERIFY(later->write(u"FirstTime"_s, u"false"_s));
        QCOMPARE(m_credentials->loads, asked); // the remembered place is used, not asked again
        QCOMPARE(m_credentials->saves, 0);
        QCOMPARE(m_lines.size(), 1);
    }

    void aDamagedFileReadsAsAbsentAndIsReplacedOnTheNextWrite_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("one byte of the sealed values flipped") << 0;
        QTest::newRow("cut in half") << 1;
        QTest::newRow("cut to a few bytes") << 2;
        QTest::newRow("empty") << 3;
        QTest::newRow("another file's content") << 4;
        QTest::newRow("nonce changed") << 5;
    }
    void aDamagedFileReadsAsAbsentAndIsReplacedOnTheNextWrite() {
        QFETCH(int, damage);
        QString path;
        {
            auto store = run(SealedStore::KeyPlace::KeyFileOnly);
            QVERIFY(store->write(u"UUID"_s, u"abc"_s));
            QVERIFY(store->write(u"FirstTime"_s, u"false"_s));
            path = store->sealedFilePath();
        }
        QByteArray content = contentOf(path);
        switch (damage) {
        case 0:
            content[content.size() - 20] = char(content.at(content.size() - 20) ^ 0x01);
            break;
        case 1:
            content.truncate(content.size() / 2);
            break;
        case 2:
            content.truncate(3);
            break;
        case 3:
            content.clear();
            break;
        case 4:
            content = "{\"UUID\":\"abc\"}";
            break;
        case 5:
            content[7] = char(content.at(7) ^ 0x80);
            break;
        }
        overwrite(path, content);

        auto store = run(SealedStore::KeyPlace::KeyFileOnly);
        QVERIFY(!store->read(u"UUID"_s));
        QVERIFY(!store->read(u"FirstTime"_s));
        QCOMPARE(m_lines.size(), 1);
        QVERIFY(store->write(u"UUID"_s, u"fresh"_s));
        QCOMPARE(m_lines.size(), 1);
        auto later = run(SealedStore::KeyPlace::KeyFileOnly);
        QCOMPARE(later->read(u"UUID"_s), u"fresh"_s);
        QVERIFY(!later->read(u"FirstTime"_s));
    }

    void aDamagedKeyFileIsNeverReplaced() {
        QString keyPath;
        {
            auto store = run(SealedStore::KeyPlace::KeyFileOnly);
            QVERIFY(store->write(u"UUID"_s, u"abc"_s));
            keyPath = store->keyFilePath();
        }
        overwrite(keyPath, "!!!");
        auto store = run(SealedStore::KeyPlace::KeyFileOnly);
        QVERIFY(!store->read(u"UUID"_s));
        QVERIFY(!store->write(u"UUID"_s, u"x"_s));
        QCOMPARE(contentOf(keyPath), QByteArray("!!!"));
    }

    void anOwnerOnlyFileIsNeverCreatedOverAnExistingOne() {
        const QString path = m_dir->filePath(u"existing"_s);
        overwrite(path, "someone else's");
        QVERIFY(!createOwnerOnlyFile(path, "key"));
        QCOMPARE(contentOf(path), QByteArray("someone else's"));
        const QString link = m_dir->filePath(u"link"_s);
        QVERIFY(QFile::link(m_dir->filePath(u"target"_s), link));
        QVERIFY(!createOwnerOnlyFile(link, "key")); // not through a dangling link either
        QVERIFY(!QFile::exists(m_dir->filePath(u"target"_s)));
    }
};

SCANVO_TEST_MAIN(TestSealedStore)
#include "tst_sealed_store.moc"
