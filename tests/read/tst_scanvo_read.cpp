// The real scanvo-read on committed pictures and PDF documents: its output, order, errors and
// exit statuses.
#include "eval/char_error_rate.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runReader(const QStringList& args) {
    QProcess process;
    process.start(qEnvironmentVariable("SCANVO_READ"), args);
    Run run;
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The lines scanvo-read itself wrote to standard error (the test build's sanitizers write
// there too).
QStringList readerLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"scanvo-read"_s) || line.contains(u"pages read"_s))
            lines << line;
    }
    return lines;
}

QString fixture(const QString& name) {
    return scanvo::test::fixture(name);
}

QByteArray truthOf(const QString& page) {
    QFile file(fixture(u"ocr/"_s + page + u".txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing truth %s", qPrintable(page));
    return file.readAll();
}

double errorRate(const QString& page, const QString& text) {
    return scanvo::ocr::eval::charErrorRate(truthOf(page).toStdString(), text.toStdString());
}

// A page written in the test's folder.
QString whitePage(const QString& name) {
    QImage white(500, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    if (!white.save(name))
        qFatal("cannot write %s", qPrintable(name));
    return QFileInfo(name).absoluteFilePath();
}

} // namespace

class TestScanvoRead : public QObject {
    Q_OBJECT

private:
    // Each page's text against its own truth, in the order given; a null page is a blank one.
    static void compareText(const QString& out, const QStringList& pages) {
        QVERIFY2(out.endsWith(u'\n') || pages.last().isNull(), qPrintable(out));
        const QStringList texts = out.split(u'\f');
        QCOMPARE(texts.size(), pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (pages[i].isNull()) {
                QCOMPARE(texts[i], QString());
                continue;
            }
            const double rate = errorRate(pages[i], texts[i]);
            QVERIFY2(rate <= 0.05, qPrintable(u"%1: %2\n%3"_s.arg(pages[i]).arg(rate).arg(texts[i])));
        }
    }

private slots:
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("SCANVO_READ")).isExecutable()); }

    // Pictures in the order given, read two at a time; the blank one between them is an empty
    // page, and nothing goes to standard error, which is not a terminal here.
    void readsPicturesInOrder() {
        const Run run = runReader({u"--jobs"_s, u"2"_s, fixture(u"ocr/small-dejavu.png"_s),
                                   whitePage(u"white.png"_s), fixture(u"ocr/clean-naskh.png"_s)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(readerLines(run.err), QStringList());
        compareText(run.out, {u"small-dejavu"_s, QString(), u"clean-naskh"_s});
    }

    // Every page of a scanned document, rendered at 300 dpi and read.
    void readsEveryPdfPage() {
        const Run run = runReader({fixture(u"pdf/two-pages.pdf"_s)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(readerLines(run.err), QStringList());
        compareText(run.out, {u"sans-mixed"_s, u"spaced-sans"_s});
    }

    // A file it cannot read is named with the reason on standard error; the others are still
    // read, in their places, and the status says that one was not.
    void namesFileItCannotRead_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << fixture(u"ocr/no-such-page.png"_s) << u"No such file"_s;
        QTest::newRow("locked PDF") << fixture(u"pdf/locked.pdf"_s) << u"password"_s;
        QTest::newRow("broken PDF") << fixture(u"pdf/broken.pdf"_s) << u"cannot be opened"_s;
        QTest::newRow("not a picture") << fixture(u"ocr/clean-naskh.txt"_s) << u"decoded"_s;
    }
    void namesFileItCannotRead() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const Run run =
            runReader({fixture(u"ocr/tiny-naskh.png"_s), file, fixture(u"ocr/clean-naskh.png"_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(file + u": "_s) && run.err.contains(reason), qPrintable(run.err));
        QVERIFY2(readerLines(run.err).size() == 1, qPrintable(run.err));
        compareText(run.out, {u"tiny-naskh"_s, u"clean-naskh"_s});
    }

    void refusesUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no argument") << QStringList();
        QTest::newRow("unknown option") << QStringList{u"--colour"_s, fixture(u"ocr/tiny-naskh.png"_s)};
        QTest::newRow("unknown format")
            << QStringList{u"--format"_s, u"xml"_s, fixture(u"ocr/tiny-naskh.png"_s)};
    }
    void refusesUsage() {
        QFETCH(QStringList, args);
        const Run run = runReader(args);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(u"scanvo-read: "_s) && run.err.contains(u"--help"_s),
                 qPrintable(run.err));
    }

    void helpSaysUsage() {
        const Run run = runReader({u"--help"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(u"Usage: scanvo-read [--format text|json] [--jobs N] FILE..."_s),
                 qPrintable(run.out));
        QCOMPARE(readerLines(run.err), QStringList());
    }

    // JSON that a JSON parser reads: one object per page with the file, the page, the text
    // and each line with its confidence, in the order of the files and pages.
    void writesJsonPerPage() {
        const QString pdf = fixture(u"pdf/two-pages.pdf"_s);
        const QString picture = fixture(u"ocr/tiny-naskh.png"_s);
        const Run run = runReader({u"--format=json"_s, u"--jobs=3"_s, pdf, picture});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + u'\n' + run.out));
        const QJsonArray pages = document.array();
        QCOMPARE(pages.size(), 3);
        const QList<std::pair<QString, int>> expected = {{pdf, 1}, {pdf, 2}, {picture, 1}};
        const QStringList truths = {u"sans-mixed"_s, u"spaced-sans"_s, u"tiny-naskh"_s};
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QJsonObject page = pages[i].toObject();
            QCOMPARE(page.value(u"file"_s).toString(), expected[i].first);
            QCOMPARE(page.value(u"page"_s).toInt(), expected[i].second);
            const QString text = page.value(u"text"_s).toString();
            QVERIFY2(errorRate(truths[i], text) <= 0.05, qPrintable(text));
            QStringList lineTexts;
            const QJsonArray lines = page.value(u"lines"_s).toArray();
            QVERIFY(!lines.isEmpty());
            for (const QJsonValue& value : lines) {
                const QJsonObject line = value.toObject();
                lineTexts << line.value(u"text"_s).toString();
                const QJsonValue confidence = line.value(u"confidence"_s);
                QVERIFY2(confidence.isDouble() && confidence.toDouble() > 0 && confidence.toDouble() <= 100,
                         qPrintable(QString::fromUtf8(QJsonDocument(line).toJson())));
            }
            QCOMPARE(lineTexts.join(u'\n'), text);
        }
    }

    // No page read is still a JSON array.
    void writesEmptyJsonArrayWhenNothingIsRead() {
        const Run run = runReader({u"--format"_s, u"json"_s, fixture(u"pdf/locked.pdf"_s)});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).array(), QJsonArray());
        QVERIFY(run.out.startsWith(u'['));
    }

    // On a terminal, progress counts the pages when there are more than one, and leaves the line
    // clean; `script` gives the reader a terminal for both of its outputs.
    void showsProgressOnTerminal_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one page") << 1 << false;
        QTest::newRow("two pages") << 2 << true;
    }
    void showsProgressOnTerminal() {
        QFETCH(int, pages);
        QFETCH(bool, shown);
        QStringList command{qEnvironmentVariable("SCANVO_READ")};
        for (int i = 0; i < pages; ++i)
            command << whitePage(u"white-%1.png"_s.arg(i));
        QProcess process;
        process.start(u"script"_s, {u"-qefc"_s, command.join(u' '), u"/dev/null"_s});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QString terminal = QString::fromUtf8(process.readAll());
        QCOMPARE(terminal.contains(u"%1 of %1 pages read"_s.arg(pages)), shown);
        if (shown)
            QVERIFY2(terminal.contains(u"\r\x1b[K"_s), qPrintable(terminal));
    }
};

SCANVO_TEST_MAIN(TestScanvoRead)
#include "tst_scanvo_read.moc"
