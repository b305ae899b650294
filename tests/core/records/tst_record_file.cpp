#include "core/records/record_file.h"
#include "core/records/record_file_reader.h"
#include "core/records/record_line_writer.h"
#include "platform/diagnostics.h"

#include "record_test_support.h"
#include "support/test_main.h"

#include <QJsonArray>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif
#include <QJsonDocument>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

const QStringList kNotificationOrder{u"id"_s,  u"title"_s,   u"body"_s, u"imageUrl"_s,
                                     u"url"_s, u"expdate"_s, u"read"_s, u"createdAt"_s};
const QStringList kOcrOrder{u"id"_s, u"text"_s, u"thumbnail"_s, u"createdAt"_s};

QJsonObject ocrRecord(int n, const QString& text = {}) {
    return QJsonObject{{u"id"_s, qint64(1718015709000) + n},
                       {u"text"_s, text.isEmpty() ? u"text %1"_s.arg(n) : text},
                       {u"thumbnail"_s, u"QUJD"_s},
                       {u"createdAt"_s, u"2024-06-10 14:05:09.123"_s}};
}

QList<qint64> keysOf(const QList<FoundRecord>& found) {
    QList<qint64> keys;
    for (const FoundRecord& r : found)
        keys.append(r.key);
    return keys;
}

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList keptCopies(const QString& folder) {
    return QDir(folder).entryList({u"*.damaged-*"_s}, QDir::Files);
}

} // namespace

class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void newFileHoldsTheHeaderOnly() {
        QTemporaryDir dir;
        RecordFile file(dir.filePath(u"ocr.db"_s));
        QVERIFY(file.open().ok());
        QCOMPARE(readAll(dir.filePath(u"ocr.db"_s)), QByteArray("{\"version\":1,\"format\":1}\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"~ocr.db"_s)));
    }

    void writesTheLayoutByteForByte() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"notifications.db"_s);
        const QString store = u"notifications"_s;
        RecordFile file(path, {{store, kNotificationOrder}});
        QVERIFY(file.open().ok());
        // Inserted in an order of their own: the line's member order comes from the layout.
        QJsonObject n1{{u"createdAt"_s, u"2024-06-10T14:05:09.123"_s},
                       {u"read"_s, false},
                       {u"expdate"_s, u"2030-01-01 00:00:00"_s},
                       {u"url"_s, u"https://example.org/a?x=1&y=2"_s},
                       {u"imageUrl"_s, u""_s},
                       {u"body"_s, u"خط اول\nخط دوم"_s},
                       {u"title"_s, u"Title \"quoted\" \\ slash"_s},
                       {u"id"_s, u"n1"_s}};
        QJsonObject n2{{u"id"_s, u"n2"_s}, {u"title"_s, u"Tab\there\u0001"_s},
                       {u"body"_s, u""_s}, {u"imageUrl"_s, u"https://example.org/i.png"_s},
                       {u"url"_s, u""_s},  {u"expdate"_s, u"2030-01-02 00:00:00"_s},
                       {u"read"_s, false}, {u"createdAt"_s, u"2024-06-10T14:05:10.000456"_s}};
        QCOMPARE(file.add(store, n1).value(), 1);
        QCOMPARE(file.add(store, n2).value(), 2);
        QCOMPARE(file.update(store, RecordFilter{u"id"_s, u"n1"_s}, {{u"read"_s, true}}).value(), 1);
        QCOMPARE(file.remove(store, RecordFilter{u"id"_s, u"n2"_s}).value(), 1);
        QCOMPARE(readAll(path), fixtureBytes(u"layout_notifications.db"_s));

        file.close();
        QVERIFY(file.open().ok());
        const QList<FoundRecord> found = file.find(store);
        QCOMPARE(keysOf(found), QList<qint64>{1});
        n1.insert(u"read"_s, true);
        QCOMPARE(found.first().value, n1);
    }

    void unchangedUpdateWritesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        QVERIFY(file.open().ok());
        QVERIFY(file.add(u"ocr"_s, ocrRecord(1)).ok());
        const QByteArray before = readAll(path);
        QCOMPARE(file.update(u"ocr"_s, std::nullopt, {{u"text"_s, u"text 1"_s}}).value(), 0);
        QCOMPARE(file.update(u"ocr"_s, RecordFilter{u"id"_s, u"nobody"_s}, {{u"text"_s, u"x"_s}}).value(), 0);
        QCOMPARE(file.remove(u"ocr"_s, RecordFilter{u"id"_s, 5}).value(), 0);
        QCOMPARE(readAll(path), before);
    }

    void keysFollowTheHighestSeen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        RecordFile file(path);
        QVERIFY(file.open().ok());
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(file.add(u"ocr"_s, ocrRecord(n)).value(), n);
        QVERIFY(file.remove(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709003)}).ok());
        QCOMPARE(file.add(u"ocr"_s, ocrRecord(4)).value(), 4); // the deleted 3 is not reused
        // Another store in the same file counts its own keys.
        QCOMPARE(file.add(u"other"_s, ocrRecord(9)).value(), 1);

        // The deletion line of key 4 is read at the next opening: 4 stays used.
        QVERIFY(file.remove(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709004)}).ok());
        file.close();
        QVERIFY(file.open().ok());
        QCOMPARE(file.add(u"ocr"_s, ocrRecord(5)).value(), 5);
    }

    void compactsAboveTheThreshold_data() {
        QTest::addColumn<int>("adds");
        QTest::addColumn<int>("updates");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<bool>("compacted");
        // Lines count the header too: 1 + adds + updates + deletes.
        QTest::newRow("5 obsolete lines") << 1 << 5 << 0 << false;
        QTest::newRow("6 obsolete lines of 8") << 1 << 6 << 0 << true;
        QTest::newRow("6 obsolete of 30 lines: exactly a fifth") << 23 << 6 << 0 << false;
        QTest::newRow("6 obsolete of 29 lines") << 22 << 6 << 0 << true;
        QTest::newRow("deletions are obsolete too") << 10 << 0 << 6 << true;
        QTest::newRow("mixed, exactly a fifth") << 24 << 3 << 3 << false;
    }
    void compactsAboveTheThreshold() {
        QFETCH(int, adds);
        QFETCH(int, updates);
        QFETCH(int, deletes);
        QFETCH(bool, compacted);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        QVERIFY(file.open().ok());
        for (int n = 1; n <= adds; ++n)
            QVERIFY(file.add(u"ocr"_s, ocrRecord(n)).ok());
        for (int n = 0; n < updates; ++n)
            QCOMPARE(file.update(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709001)},
                                 {{u"text"_s, u"edit %1"_s.arg(n)}})
                         .value(),
                     1);
        for (int n = 0; n < deletes; ++n)
            QCOMPARE(file.remove(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709001) + n}).value(), 1);

        const int live = adds - deletes;
        const QList<QByteArray> lines = linesOf(readAll(path));
        QCOMPARE(lines.size(), compacted ? 1 + live : 1 + adds + updates + deletes);
        QCOMPARE(file.lineCount(), lines.size());
        QCOMPARE(file.obsoleteCount(), compacted ? 0 : updates + deletes);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"~ocr.db"_s)));

        // Whatever happened, the file holds exactly the live records, each in its last state.
        QByteArray expected = RecordLineWriter::header();
        for (const FoundRecord& r : file.find(u"ocr"_s))
            expected += RecordLineWriter::valueLine(r.key, u"ocr"_s, r.value, kOcrOrder);
        if (compacted)
            QCOMPARE(readAll(path), expected);
        RecordFile again(path);
        QVERIFY(again.open().ok());
        QCOMPARE(keysOf(again.find(u"ocr"_s)), keysOf(file.find(u"ocr"_s)));
        if (updates > 0 && deletes == 0)
            QCOMPARE(again.find(u"ocr"_s).first().value.value(u"text"_s).toString(),
                     u"edit %1"_s.arg(updates - 1));
    }

    void compactsAtOpeningWhenDue() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        QVERIFY(writeAll(path, fixtureBytes(u"many_changes.db"_s)));
        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        QVERIFY(file.open().ok());
        const QList<QByteArray> lines = linesOf(readAll(path));
        QCOMPARE(lines.size(), 3); // the header and the two live records
        QCOMPARE(keysOf(file.find(u"ocr"_s)), (QList<qint64>{1, 3}));
        QCOMPARE(file.find(u"ocr"_s).first().value.value(u"text"_s).toString(), u"edit 7"_s);
        QVERIFY(
            lines.at(1).startsWith(R"({"key":1,"store":"ocr","value":{"id":1718015709001,"text":"edit 7",)"));
        QVERIFY(keptCopies(dir.path()).isEmpty());
    }

    void recoversAtOpening_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QList<qint64>>("keys");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("torn last line") << u"recovery_torn_last_line.db"_s << QList<qint64>{1, 2} << true;
        QTest::newRow("last line without line feed")
            << u"recovery_unterminated_last_line.db"_s << QList<qint64>{1, 2} << false;
        QTest::newRow("unreadable lines inside")
            << u"recovery_unreadable_middle_line.db"_s << QList<qint64>{1, 2, 3} << true;
        QTest::newRow("lines with a key that are not records")
            << u"recovery_bad_record_lines.db"_s << QList<qint64>{1, 5} << true;
        QTest::newRow("neither key nor version ends the reading")
            << u"recovery_ends_early.db"_s << QList<qint64>{1, 2} << true;
        QTest::newRow("unreadable header") << u"recovery_unreadable_header.db"_s << QList<qint64>{} << true;
        QTest::newRow("header without version")
            << u"recovery_header_without_version.db"_s << QList<qint64>{} << true;
        QTest::newRow("empty file") << u"recovery_empty.db"_s << QList<qint64>{} << false;
        QTest::newRow("header without line feed")
            << u"recovery_header_only_unterminated.db"_s << QList<qint64>{} << false;
    }
    void recoversAtOpening() {
        QFETCH(QString, fixture);
        QFETCH(QList<qint64>, keys);
        QFETCH(bool, keptAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        const QByteArray original = fixtureBytes(fixture);
        QVERIFY(writeAll(path, original));
        QStringList diagnostics;
        setDiagnosticSink([&](const QString& line) { diagnostics.append(line); });
        auto restore = qScopeGuard([] { setDiagnosticSink({}); });

        {
            RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
            QVERIFY(file.open().ok());
            QCOMPARE(keysOf(file.find(u"ocr"_s)), keys);
            // Rewritten at once: the header and one line per live record, nothing skipped left.
            const QByteArray rewritten = readAll(path);
            QCOMPARE(linesOf(rewritten).size(), 1 + keys.size());
            QVERIFY(rewritten.endsWith('\n'));
            QVERIFY(!RecordFileReader::read(rewritten).needsRewrite());
            // A change after the recovery stands on a line of its own and is read back.
            QVERIFY(file.add(u"ocr"_s, ocrRecord(42)).ok());
        }
        RecordFile again(path);
        QVERIFY(again.open().ok());
        const QList<FoundRecord> found = again.find(u"ocr"_s);
        QCOMPARE(found.size(), keys.size() + 1);
        QCOMPARE(found.last().value, ocrRecord(42));

        const QStringList kept = keptCopies(dir.path());
        QCOMPARE(kept.size(), keptAside ? 1 : 0);
        QCOMPARE(diagnostics.size(), keptAside ? 1 : 0); // one line says where the copy is
        if (keptAside) {
            QCOMPARE(readAll(dir.filePath(kept.first())), original);
            QVERIFY(diagnostics.first().contains(kept.first()));
        }
    }

    // Another program holds the file (here: what the rewrite needs is blocked by a folder
    // where its "~" file goes): the store still opens with what was read, the changes fail
    // while the rewrite cannot be made, and the first change after that rewrites the file.
    void aRewriteThatFailsAtOpeningIsMadeLater_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QList<qint64>>("keys");
        QTest::newRow("last line without line feed")
            << u"recovery_unterminated_last_line.db"_s << QList<qint64>{1, 2};
        QTest::newRow("unreadable lines inside")
            << u"recovery_unreadable_middle_line.db"_s << QList<qint64>{1, 2, 3};
        QTest::newRow("neither key nor version ends the reading")
            << u"recovery_ends_early.db"_s << QList<qint64>{1, 2};
        QTest::newRow("unreadable header") << u"recovery_unreadable_header.db"_s << QList<qint64>{};
    }
    void aRewriteThatFailsAtOpeningIsMadeLater() {
        QFETCH(QString, fixture);
        QFETCH(QList<qint64>, keys);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        const QByteArray original = fixtureBytes(fixture);
        QVERIFY(writeAll(path, original));
        const QString blocker = dir.filePath(u"~ocr.db"_s);
        QVERIFY(writeAll(blocker + u"/held"_s, "x"));
        QStringList diagnostics;
        setDiagnosticSink([&](const QString& line) { diagnostics.append(line); });
        auto restore = qScopeGuard([] { setDiagnosticSink({}); });

        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        const Status<> opened = file.open();
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error()));
        QCOMPARE(keysOf(file.find(u"ocr"_s)), keys);
        QVERIFY(std::any_of(diagnostics.cbegin(), diagnostics.cend(),
                            [](const QString& line) { return line.contains(u"written later"_s); }));
        QVERIFY(!file.add(u"ocr"_s, ocrRecord(42)).ok());
        QCOMPARE(readAll(path), original); // nothing was appended to what could not be read
        QCOMPARE(keysOf(file.find(u"ocr"_s)), keys);

        QVERIFY(QDir(blocker).removeRecursively());
        const Result<qint64> added = file.add(u"ocr"_s, ocrRecord(43));
        QVERIFY2(added.ok(), qPrintable(added.ok() ? QString() : added.error()));
        const QByteArray rewritten = readAll(path);
        QVERIFY(!RecordFileReader::read(rewritten).needsRewrite());
        QCOMPARE(linesOf(rewritten).size(), 1 + keys.size() + 1);

        RecordFile again(path);
        QVERIFY(again.open().ok());
        const QList<FoundRecord> found = again.find(u"ocr"_s);
        QCOMPARE(found.size(), keys.size() + 1);
        QCOMPARE(found.last().value, ocrRecord(43));
    }

    void keepsEachDamagedFileUnderItsOwnName() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(writeAll(path, fixtureBytes(u"recovery_ends_early.db"_s)));
            RecordFile file(path);
            QVERIFY(file.open().ok());
        }
        QCOMPARE(keptCopies(dir.path()).size(), 2);
    }

    void finishesAnInterruptedCompaction() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        const QString tilde = dir.filePath(u"~ocr.db"_s);
        // The store file is gone and the "~" file is complete: it becomes the store.
        const QByteArray compacted =
            RecordLineWriter::header() + RecordLineWriter::valueLine(7, u"ocr"_s, ocrRecord(7), kOcrOrder);
        QVERIFY(writeAll(tilde, compacted));
        RecordFile file(path);
        QVERIFY(file.open().ok());
        QCOMPARE(keysOf(file.find(u"ocr"_s)), QList<qint64>{7});
        QCOMPARE(readAll(path), compacted);
        QVERIFY(!QFileInfo::exists(tilde));
    }

    void dropsAStaleTildeFileBesideTheStore() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        const QString tilde = dir.filePath(u"~ocr.db"_s);
        const QByteArray store =
            RecordLineWriter::header() + RecordLineWriter::valueLine(1, u"ocr"_s, ocrRecord(1), kOcrOrder);
        QVERIFY(writeAll(path, store));
        QVERIFY(writeAll(tilde, RecordLineWriter::header() + QByteArray("{\"key\":9,\"store\":\"oc")));
        RecordFile file(path);
        QVERIFY(file.open().ok());
        QCOMPARE(keysOf(file.find(u"ocr"_s)), QList<qint64>{1});
        QCOMPARE(readAll(path), store);
        QVERIFY(!QFileInfo::exists(tilde));
    }

    void keepsOtherStoresThroughCompaction() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        QVERIFY(writeAll(path, fixtureBytes(u"other_store.db"_s)));
        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        QVERIFY(file.open().ok());
        for (int n = 0; n < 6; ++n)
            QVERIFY(file.update(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709001)},
                                {{u"text"_s, u"e%1"_s.arg(n)}})
                        .ok());
        QCOMPARE(linesOf(readAll(path)).size(), 4); // compacted: header, two ocr, one other
        RecordFile again(path);
        QVERIFY(again.open().ok());
        QCOMPARE(again.find(u"notifications"_s).size(), 1);
        QCOMPARE(again.find(u"notifications"_s).first().value, (QJsonObject{{u"id"_s, u"x"_s}}));
        QCOMPARE(again.find(u"ocr"_s).size(), 2);
    }

    void failsWhereTheFileCannotBeMade_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << u"missing/ocr.db"_s;
        QTest::newRow("a folder in its place") << u"taken"_s;
    }
    void failsWhereTheFileCannotBeMade() {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"taken"_s));
        RecordFile file(dir.filePath(relative));
        const Status<> opened = file.open();
        QVERIFY(!opened.ok());
        QVERIFY(!opened.error().isEmpty());
        QVERIFY(!file.isOpen());
        QVERIFY(!file.add(u"ocr"_s, ocrRecord(1)).ok());
    }

#ifdef Q_OS_UNIX
    void failedAppendTakesBackItsPartialLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        RecordFile file(path, {{u"ocr"_s, kOcrOrder}});
        QVERIFY(file.open().ok());
        QVERIFY(file.add(u"ocr"_s, ocrRecord(1)).ok());
        const QByteArray before = readAll(path);

        // The file may grow by 100 bytes only: the next line is written in part, then refused.
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = static_cast<rlim_t>(before.size() + 100);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Result<qint64> refused = file.add(u"ocr"_s, ocrRecord(2, QString(500, u'x')));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!refused.ok());
        QCOMPARE(readAll(path), before);
        QCOMPARE(keysOf(file.find(u"ocr"_s)), QList<qint64>{1});
        // The next change stands on a line of its own.
        QCOMPARE(file.add(u"ocr"_s, ocrRecord(3)).value(), 2);
        RecordFile again(path);
        QVERIFY(again.open().ok());
        QCOMPARE(again.find(u"ocr"_s).size(), 2);
        QVERIFY(QDir(dir.path()).entryList({u"*.damaged-*"_s}).isEmpty());
    }
#endif

    void writerRoundTripsEveryValue_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("integer beyond 2^53") << QJsonValue(qint64(1) << 60);
        QTest::newRow("negative integer") << QJsonValue(qint64(-42));
        QTest::newRow("fraction") << QJsonValue(-0.5);
        QTest::newRow("large double") << QJsonValue(1e300);
        QTest::newRow("tiny double") << QJsonValue(5e-324);
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("control characters") << QJsonValue(u"\u0000\u0007\u001f\b\f\n\r\t\"\\/"_s);
        QTest::newRow("Persian and emoji") << QJsonValue(u"سلام \U0001F600 می\u200cخواهید"_s);
        QTest::newRow("lone surrogates")
            << QJsonValue(u"a"_s + QChar(0xd800) + u"b"_s + QChar(0xdfff) + u"\U0001F600"_s + QChar(0xdbff));
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("nested") << QJsonValue(
            QJsonObject{{u"z"_s, QJsonArray{1, u"two"_s, true, QJsonObject{{u"b"_s, 2}}}},
                        {u"a"_s, QJsonObject{}},
                        {u"m"_s, QJsonArray{}}});
    }
    void writerRoundTripsEveryValue() {
        QFETCH(QJsonValue, value);
        const QJsonObject record{{u"v"_s, value}, {u"id"_s, 1}};
        const QByteArray line = RecordLineWriter::valueLine(3, u"ocr"_s, record, {u"id"_s});
        QVERIFY(line.endsWith('\n'));
        QVERIFY(!line.chopped(1).contains('\n'));
        QVERIFY(!line.contains(' ') || value.isString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value(u"value"_s).toObject(), record);
        if (value.isDouble() && value.toInteger(0) != 0)
            QCOMPARE(doc.object().value(u"value"_s)[u"v"_s].toInteger(), value.toInteger());
        QVERIFY(line.startsWith("{\"key\":3,\"store\":\"ocr\",\"value\":{\"id\":1,\"v\":"));
    }
};

SCANVO_TEST_MAIN(TestRecordFile)
#include "tst_record_file.moc"
