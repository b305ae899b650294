// Replays the fuzz target's seeds (the record fixtures) and every input the fuzzer ever
// found to crash it through the reader, and opens each as a store file.

#include "core/records/record_file.h"
#include "record_reader_property.h"

#include "record_test_support.h"
#include "support/test_main.h"

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestRecordReaderReplay : public QObject {
    Q_OBJECT
private slots:
    void replays_data() {
        QTest::addColumn<QString>("path");
        const QString root = QStringLiteral(SCANVO_FIXTURES_DIR "/records");
        int inputs = 0;
        for (const QString& folder : {root, root + u"/fuzz-crashes"_s}) {
            const QDir dir(folder);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(name)) << dir.filePath(name);
                ++inputs;
            }
        }
        QVERIFY2(inputs > 0, "no fixtures found");
    }
    void replays() {
        QFETCH(QString, path);
        const QByteArray bytes = readAll(path);
        const QString problem = fuzz::checkRecordFile(bytes);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // Opened as a store: the opening succeeds, and what it leaves needs no second rewrite.
        QTemporaryDir dir;
        const QString store = dir.filePath(u"ocr.db"_s);
        QVERIFY(writeAll(store, bytes));
        RecordFile file(store);
        QVERIFY(file.open().ok());
        const QByteArray afterOpening = readAll(store);
        file.close();
        QVERIFY(file.open().ok());
        QCOMPARE(readAll(store), afterOpening);
    }
};

SCANVO_TEST_MAIN(TestRecordReaderReplay)
#include "tst_record_reader_replay.moc"
