#include "core/records/ocr_database.h"
#include "core/records/record_file.h"
#include "core/records/record_time.h"
#include "platform/standard_documents_folder.h"

#include "record_test_support.h"
#include "support/test_main.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

// 2024-06-10 10:35:09.123 UTC, which is 14:05:09.123 in Tehran (the tests run there).
constexpr qint64 kMoment = 1718015709123000;

// Counts how often the documents folder is asked for, to see openings.
// An empty path stands for a system that has no documents folder.
class CountingDocuments : public DocumentsFolder {
public:
    explicit CountingDocuments(QString path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override {
        ++asked;
        if (m_path.isEmpty())
            return std::nullopt;
        return m_path;
    }
    int asked = 0;

private:
    QString m_path;
};

} // namespace

class TestOcrDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::unique_ptr<OcrDatabase> m_db;
    qint64 m_now = kMoment;

    OcrDatabase& db() { return *m_db; }
    // A store of its own on the environment's folder: the next init reads the file again.
    void freshStore() {
        m_db = std::make_unique<OcrDatabase>(m_env->platform());
        m_db->setClock([this] { return m_now; });
    }

    Status<> initDb() {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().init(c, d); });
    }
    Result<qint64> insert(const QString& thumbnail, const QString& text) {
        return await<qint64>(
            [&](QObject* c, Completion<qint64> d) { db().insertRecord(thumbnail, text, c, d); });
    }
    Result<QList<QJsonObject>> all() {
        return await<QList<QJsonObject>>(
            [&](QObject* c, Completion<QList<QJsonObject>> d) { db().getAllRecords(c, d); });
    }
    QList<QJsonObject> records() {
        Result<QList<QJsonObject>> r = all();
        if (!r.ok())
            qWarning("getAllRecords failed: %s", qPrintable(r.error()));
        return r.ok() ? r.value() : QList<QJsonObject>();
    }
    Status<> removeId(const QString& id) {
        return awaitStatus([&](QObject* c, StatusCompletion d) { db().removewithID(id, c, d); });
    }
    QString file() const { return m_env->file(u"ocr.db"_s); }

private slots:
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_now = kMoment;
        freshStore();
    }
    void cleanup() {
        m_db.reset();
        m_env.reset();
    }

    void writesRecordsInTheLayout() {
        QVERIFY(!QFileInfo::exists(m_env->documents)); // named but missing: created by init
        QVERIFY(initDb().ok());
        QCOMPARE(insert(u"iVBORw0KGgo="_s, u"سلام دنیا\nline two"_s).value(), 1);
        m_now = kMoment + 456; // same millisecond, so the same id
        QCOMPARE(insert(u""_s, u""_s).value(), 2);
        m_now = kMoment + 1000000;
        QCOMPARE(insert(u"QUJD"_s, u"later"_s).value(), 3);
        QVERIFY(removeId(u"1718015709123"_s).ok()); // both records of that millisecond
        QCOMPARE(readAll(file()), fixtureBytes(u"layout_ocr.db"_s));

        const QList<QJsonObject> left = records();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first(), (QJsonObject{{u"id"_s, qint64(1718015710123)},
                                            {u"text"_s, u"later"_s},
                                            {u"thumbnail"_s, u"QUJD"_s},
                                            {u"createdAt"_s, u"2024-06-10 14:05:10.123"_s}}));
    }

    void formatsRecordTimes_data() {
        QTest::addColumn<qint64>("usecs");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole millisecond") << kMoment << u"2024-06-10 14:05:09.123"_s;
        QTest::newRow("microseconds") << kMoment + 456 << u"2024-06-10 14:05:09.123456"_s;
        QTest::newRow("one microsecond") << kMoment + 1 << u"2024-06-10 14:05:09.123001"_s;
        QTest::newRow("start of a second") << kMoment - 123000 << u"2024-06-10 14:05:09.000"_s;
        QTest::newRow("before noon, a new year")
            << qint64(1704054600000000) /* 2024-01-01 00:00:00 in Tehran */ << u"2024-01-01 00:00:00.000"_s;
    }
    void formatsRecordTimes() {
        QFETCH(qint64, usecs);
        QFETCH(QString, text);
        QCOMPARE(RecordTime::format(usecs), text);
        QCOMPARE(RecordTime::milliseconds(usecs), usecs / 1000);
    }

    void listsLatestFirstAndEqualTimesByKey() {
        QVERIFY(initDb().ok());
        const qint64 times[] = {kMoment, kMoment + 2000, kMoment, kMoment + 1000, kMoment + 2000};
        for (int n = 0; n < 5; ++n) {
            m_now = times[n];
            QVERIFY(insert({}, u"r%1"_s.arg(n + 1)).ok());
        }
        QStringList texts;
        for (const QJsonObject& r : records())
            texts.append(r.value(u"text"_s).toString());
        QCOMPARE(texts, (QStringList{u"r2"_s, u"r5"_s, u"r4"_s, u"r1"_s, u"r3"_s}));
    }

    void removewithIdTakesDecimalIntegersOnly_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("left");
        QTest::newRow("the id") << u"1718015709123"_s << true << 1;
        QTest::newRow("an id nobody has") << u"17"_s << true << 2;
        QTest::newRow("with a plus sign") << u"+1718015709123"_s << true << 1;
        QTest::newRow("empty") << u""_s << false << 2;
        QTest::newRow("letters") << u"abc"_s << false << 2;
        QTest::newRow("trailing letter") << u"1718015709123x"_s << false << 2;
        QTest::newRow("space before") << u" 1718015709123"_s << false << 2;
        QTest::newRow("fraction") << u"1718015709123.0"_s << false << 2;
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s << false << 2;
        QTest::newRow("Persian digits") << u"\u06F1\u06F7"_s << false << 2;
        QTest::newRow("sign alone") << u"-"_s << false << 2;
    }
    void removewithIdTakesDecimalIntegersOnly() {
        QFETCH(QString, id);
        QFETCH(bool, ok);
        QFETCH(int, left);
        QVERIFY(initDb().ok());
        QVERIFY(insert({}, u"a"_s).ok());
        m_now = kMoment + 5000;
        QVERIFY(insert({}, u"b"_s).ok());
        const QByteArray before = readAll(file());
        const Status<> removed = removeId(id);
        QCOMPARE(removed.ok(), ok);
        if (!ok) {
            QVERIFY(!removed.error().isEmpty());
            QCOMPARE(readAll(file()), before);
        }
        QCOMPARE(records().size(), left);
    }

    void deleteAllEmptiesTheStore() {
        QVERIFY(initDb().ok());
        auto deleteAll = [&] {
            return awaitStatus([&](QObject* c, StatusCompletion d) { db().deleteAll(c, d); });
        };
        QVERIFY(deleteAll().ok()); // an empty store too
        QCOMPARE(readAll(file()), QByteArray("{\"version\":1,\"format\":1}\n"));
        for (int n = 0; n < 3; ++n)
            QVERIFY(insert({}, u"r"_s).ok());
        QVERIFY(deleteAll().ok());
        QVERIFY(records().isEmpty());
        freshStore();
        QVERIFY(initDb().ok());
        QVERIFY(records().isEmpty());
    }

    void overlappingInitsShareOneOpening() {
        auto documents = std::make_shared<CountingDocuments>(m_env->documents);
        m_env->platform().setDocumentsFolder(documents);
        QObject context;
        QList<bool> outcomes;
        for (int n = 0; n < 3; ++n)
            db().init(&context, [&](Status<> s) { outcomes.append(s.ok()); });
        QTRY_COMPARE(outcomes.size(), 3);
        QCOMPARE(outcomes, (QList<bool>{true, true, true}));
        QCOMPARE(documents->asked, 1);
        QVERIFY(initDb().ok()); // already open: nothing to do
        QCOMPARE(documents->asked, 1);
    }

    void failedOpeningFailsEveryOverlappingInit() {
        auto documents = std::make_shared<CountingDocuments>(QString());
        m_env->platform().setDocumentsFolder(documents);
        QObject context;
        QStringList errors;
        for (int n = 0; n < 2; ++n)
            db().init(&context, [&](Status<> s) { errors.append(s.ok() ? QString() : s.error()); });
        QTRY_COMPARE(errors.size(), 2);
        QVERIFY(!errors.at(0).isEmpty());
        QCOMPARE(errors.at(1), errors.at(0));
        QCOMPARE(documents->asked, 1);
        QVERIFY(!db().isOpen());
        QVERIFY(!insert({}, u"x"_s).ok()); // not open: fails, never touches a handle
        QVERIFY(!all().ok());

        // A later init tries again.
        m_env->platform().setDocumentsFolder(std::make_shared<FolderDocuments>(m_env->documents));
        QVERIFY(initDb().ok());
        QVERIFY(insert({}, u"x"_s).ok());
    }

    void opensInTheStandardDocumentsFolder() {
        // The real documents-folder service, inside a home folder of the test's own.
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        });
        const QString fakeHome = m_env->dir.filePath(u"home"_s);
        QVERIFY(QDir().mkpath(fakeHome));
        qputenv("HOME", QFile::encodeName(fakeHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_env->dir.filePath(u"config"_s)));
        auto documents = std::make_shared<StandardDocumentsFolder>();
        const std::optional<QString> folder = documents->path();
        QVERIFY(folder && folder->startsWith(fakeHome));
        m_env->platform().setDocumentsFolder(documents);
        QVERIFY(initDb().ok());
        QVERIFY(insert({}, u"r"_s).ok());
        QVERIFY(QFileInfo::exists(QDir(*folder).filePath(u"ocr.db"_s)));
    }

    void initFailsWhenTheFileCannotBeMade() {
        QVERIFY(QDir().mkpath(file())); // a folder where the file should be
        QVERIFY(!initDb().ok());
        QVERIFY(!db().isOpen());
    }

    void operationsApplyInTheOrderAsked() {
        QObject context;
        QStringList events;
        db().init(&context, [&](Status<> s) { events.append(s.ok() ? u"init"_s : s.error()); });
        // Asked before init has completed: they wait for it, in order.
        for (int n = 1; n <= 3; ++n) {
            db().insertRecord({}, u"r%1"_s.arg(n), &context, [&events](Result<qint64> r) {
                events.append(r.ok() ? u"key %1"_s.arg(r.value()) : r.error());
            });
        }
        db().removewithID(u"1718015709123"_s, &context,
                          [&](Status<> s) { events.append(s.ok() ? u"removed"_s : s.error()); });
        db().getAllRecords(&context, [&](Result<QList<QJsonObject>> r) {
            events.append(r.ok() ? u"%1 left"_s.arg(r.value().size()) : r.error());
        });
        QVERIFY(events.isEmpty()); // nothing completes inside the call
        QTRY_COMPARE(events.size(), 6);
        QCOMPARE(events,
                 (QStringList{u"init"_s, u"key 1"_s, u"key 2"_s, u"key 3"_s, u"removed"_s, u"0 left"_s}));
    }

    // Writes wait for fdatasync and a compaction rewrites the whole history: both happen on
    // the store's worker, and a change is reported only once it is on disk.
    void writesAndCompactionRunOnTheStoresWorker() {
        QThread* const ui = QThread::currentThread();
        QMutex mutex;
        QList<RecordFilePhase> phases;
        int onUiThread = 0;
        QSemaphore uiTurned;
        bool uiTurnedDuringWrite = true;
        bool holdWrite = false;
        db().setPhaseObserver([&](RecordFilePhase phase) {
            {
                QMutexLocker lock(&mutex);
                phases.append(phase);
                onUiThread += QThread::currentThread() == ui ? 1 : 0;
                if (!(holdWrite && phase == RecordFilePhase::AppendWritten))
                    return;
            }
            // A slow disk: the write waits until the user-interface thread has turned.
            const bool turned = uiTurned.tryAcquire(1, 5000);
            QMutexLocker lock(&mutex);
            uiTurnedDuringWrite = uiTurnedDuringWrite && turned;
        });
        QVERIFY(initDb().ok());

        for (int n = 1; n <= 10; ++n) {
            QObject context;
            std::optional<bool> onDiskWhenReported;
            db().insertRecord({}, u"r%1"_s.arg(n), &context, [&](Result<qint64> r) {
                QMutexLocker lock(&mutex);
                onDiskWhenReported = r.ok() && phases.count(RecordFilePhase::AppendDone) == n;
            });
            QTRY_VERIFY(onDiskWhenReported.has_value());
            QVERIFY2(*onDiskWhenReported, qPrintable(u"insert %1"_s.arg(n)));
        }

        {
            QMutexLocker lock(&mutex);
            holdWrite = true;
        }
        QObject context;
        bool deleted = false;
        db().deleteAll(&context, [&](Status<> s) { deleted = s.ok(); });
        QTimer::singleShot(20, this, [&] { uiTurned.release(); });
        QTRY_VERIFY_WITH_TIMEOUT(deleted, 10000);

        QMutexLocker lock(&mutex);
        QVERIFY(uiTurnedDuringWrite);
        QVERIFY(phases.contains(RecordFilePhase::CompactBegin)); // ten of 21 lines obsolete
        QVERIFY(phases.contains(RecordFilePhase::ReplaceDone));
        QCOMPARE(onUiThread, 0);
        lock.unlock();
        db().setPhaseObserver({});
        QVERIFY(records().isEmpty());
        QCOMPARE(readAll(file()).count('\n'), 1); // compacted down to the header
    }

    void goneContextGetsNoAnswerButTheChangeStands() {
        QVERIFY(initDb().ok());
        bool answered = false;
        {
            QObject context;
            db().insertRecord({}, u"kept"_s, &context, [&](Result<qint64>) { answered = true; });
        }
        const QList<QJsonObject> listed = records(); // runs after the insert
        QVERIFY(!answered);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().value(u"text"_s).toString(), u"kept"_s);
    }

    void listsRecordsWithOddValues() {
        QVERIFY(writeAll(file(), fixtureBytes(u"odd_types_ocr.db"_s)));
        QVERIFY(initDb().ok());
        const QList<QJsonObject> listed = records();
        QCOMPARE(listed.size(), 4);
        // "createdAt" that is not text counts as empty: those come last, by key.
        QCOMPARE(listed.at(0).value(u"createdAt"_s).toString(), u"2024-06-11 08:00:00.000"_s);
        QCOMPARE(listed.at(1).value(u"id"_s).toString(), u"not a number"_s);
        QCOMPARE(listed.at(2).value(u"createdAt"_s).toInt(), 17);
        QVERIFY(listed.at(3).isEmpty());
        // The id 1718015709001 is one record's; the text "not a number" matches nothing.
        QVERIFY(removeId(u"1718015709001"_s).ok());
        QCOMPARE(records().size(), 3);
        QVERIFY(removeId(u"1718015709002"_s).ok()); // 1718015709002.5 is not that integer
        QCOMPARE(records().size(), 3);
    }
};

SCANVO_TEST_MAIN(TestOcrDatabase)
#include "tst_ocr_database.moc"
