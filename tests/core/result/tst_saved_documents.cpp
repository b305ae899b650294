// The result text saved as .docx, .odt and .txt, read back by readers of their own (python-docx,
// odfpy, Python's UTF-8): the Persian text in logical order, its paragraphs right to left.
#include "core/result/direction_runs.h"
#include "core/result/document_paragraphs.h"
#include "core/result/docx_writer.h"
#include "core/result/result_document_saver.h"
#include "core/result/saved_document_format.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;
using scanvo::DirectionRun;
using scanvo::SavedDocumentFormat;

Q_DECLARE_METATYPE(SavedDocumentFormat)

namespace {

// Recognised text as the result screen shows it: Persian lines with U+200C, a Latin line, a
// Persian line with Latin words and digits, an empty line, characters XML escapes, a tab.
const QString kText = u"راهنمای استفاده از برنامه\n"
                      u"کاربران می\u200Cتوانند متن را ترجمه کنند\n"
                      u"The gateway reads Persian and English lines\n"
                      u"نسخه Windows 10 برنامه را از سایت دریافت کنید\n"
                      u"\n"
                      u"شرط <a & b> برقرار است\tپایان"_s;

QJsonObject readBack(const QString& path) {
    QProcess reader;
    // Debian's Python, which has the readers scripts/setup installs.
    reader.start(u"/usr/bin/python3"_s,
                 {QStringLiteral(SCANVO_SOURCE_DIR "/tests/core/result/read_saved_document.py"), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        qWarning("reader failed: %s", reader.readAllStandardError().constData());
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QString savedPath(const QString& name) {
    return QDir::current().absoluteFilePath(name);
}

} // namespace

class TestSavedDocuments : public QObject {
    Q_OBJECT

private slots:
    void cutsParagraphIntoDirectionRuns_data() {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<QList<DirectionRun>>("runs");
        QTest::newRow("Persian") << u"سلام دنیا"_s << QList<DirectionRun>{{u"سلام دنیا"_s, true}};
        QTest::newRow("Latin alone") << u"Hello, world."_s
                                     << QList<DirectionRun>{{u"Hello, world."_s, false}};
        QTest::newRow("Latin words with digits between, Persian around")
            << u"نسخه Windows 10 Pro برنامه"_s
            << QList<DirectionRun>{{u"نسخه "_s, true}, {u"Windows 10 Pro"_s, false}, {u" برنامه"_s, true}};
        QTest::newRow("brackets around a Latin word stay Persian")
            << u"با (Qt) ساخته"_s
            << QList<DirectionRun>{{u"با ("_s, true}, {u"Qt"_s, false}, {u") ساخته"_s, true}};
        QTest::newRow("Latin first, then Persian")
            << u"Open را باز کنید"_s << QList<DirectionRun>{{u"Open"_s, false}, {u" را باز کنید"_s, true}};
        QTest::newRow("digits alone read right to left")
            << u"۱۴۰۳ 12"_s << QList<DirectionRun>{{u"۱۴۰۳ 12"_s, true}};
        QTest::newRow("a letter beyond the first plane")
            << u"متن 𝐀𝐁 اینجا"_s
            << QList<DirectionRun>{{u"متن "_s, true}, {u"𝐀𝐁"_s, false}, {u" اینجا"_s, true}};
        QTest::newRow("empty") << QString() << QList<DirectionRun>{};
    }
    void cutsParagraphIntoDirectionRuns() {
        QFETCH(QString, paragraph);
        QFETCH(QList<DirectionRun>, runs);
        const QList<DirectionRun> cut = scanvo::directionRuns(paragraph);
        QStringList shown;
        for (const DirectionRun& run : cut)
            shown << (run.rightToLeft ? u"R["_s : u"L["_s) + run.text + u']';
        QVERIFY2(cut == runs, qPrintable(shown.join(u' ')));
    }

    void splitsParagraphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("every line break")
            << u"a\r\nb\rc\nd\u2029e\u2028f"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
        QTest::newRow("empty lines stay")
            << u"a\n\nb\n"_s << QStringList{u"a"_s, QString(), u"b"_s, QString()};
        QTest::newRow("control characters go, a tab stays")
            << u"a\u0001b\u000Bc\td\u007F"_s << QStringList{u"abc\td"_s};
    }
    void splitsParagraphs() {
        QFETCH(QString, text);
        QFETCH(QStringList, paragraphs);
        QCOMPARE(scanvo::documentParagraphs(text), paragraphs);
    }

    // Each format saved by the program and read back by another reader: the same paragraphs
    // in logical order, U+200C kept; right to left where Persian, left to right where Latin.
    void readsBackSavedDocument_data() {
        QTest::addColumn<SavedDocumentFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("Word") << SavedDocumentFormat::Word << u"result.docx"_s;
        QTest::newRow("OpenDocument") << SavedDocumentFormat::OpenDocument << u"result.odt"_s;
        QTest::newRow("plain text") << SavedDocumentFormat::PlainText << u"result.txt"_s;
    }
    void readsBackSavedDocument() {
        QFETCH(SavedDocumentFormat, format);
        QFETCH(QString, name);
        const QString path = savedPath(name);
        QString error;
        QVERIFY2(scanvo::ResultDocumentSaver::save(path, format, kText, &error), qPrintable(error));

        const QJsonObject document = readBack(path);
        const QJsonArray paragraphs = document.value(u"paragraphs"_s).toArray();
        const QStringList expected = kText.split(u'\n');
        QCOMPARE(paragraphs.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject paragraph = paragraphs[i].toObject();
            QCOMPARE(paragraph.value(u"text"_s).toString(), expected[i]);
            if (format == SavedDocumentFormat::PlainText)
                continue;
            const bool latinLine = i == 2;
            QVERIFY2(paragraph.value(u"rtl"_s).toBool() == !latinLine, qPrintable(expected[i]));
        }
        if (format == SavedDocumentFormat::PlainText) {
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), kText.toUtf8());
            return;
        }
        QCOMPARE(document.value(u"font"_s).toString(), scanvo::DocxWriter::fontFamily());
        if (format == SavedDocumentFormat::Word) {
            // The mixed line: its Latin run left to right, the Persian ones around it right to left.
            const QJsonArray runs = paragraphs[3].toObject().value(u"runs"_s).toArray();
            QCOMPARE(runs.size(), 3);
            QCOMPARE(runs[1].toObject().value(u"text"_s).toString(), u"Windows"_s);
            QCOMPARE(runs[1].toObject().value(u"rtl"_s).toBool(), false);
            QCOMPARE(runs[0].toObject().value(u"rtl"_s).toBool(), true);
            QCOMPARE(runs[2].toObject().value(u"rtl"_s).toBool(), true);
        }
    }

    // A file that cannot be written is reported with the reason.
    void reportsFileItCannotWrite_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("folder that does not exist") << savedPath(u"no-such-folder/result.docx"_s);
        QTest::newRow("a folder in the file's place") << savedPath(u"folder.docx"_s);
    }
    void reportsFileItCannotWrite() {
        QFETCH(QString, path);
        QDir().mkpath(savedPath(u"folder.docx"_s));
        QString error;
        QVERIFY(!scanvo::ResultDocumentSaver::save(path, SavedDocumentFormat::Word, kText, &error));
        QVERIFY(!error.isEmpty());
    }

    void namesSavedFile_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<SavedDocumentFormat>("filter");
        QTest::addColumn<QString>("saved");
        QTest::newRow("extension of the filter added")
            << u"/d/متن"_s << SavedDocumentFormat::Word << u"/d/متن.docx"_s;
        QTest::newRow("another format's extension wins")
            << u"/d/a.TXT"_s << SavedDocumentFormat::Word << u"/d/a.TXT"_s;
        QTest::newRow("a dot that is no extension of ours")
            << u"/d/v1.2"_s << SavedDocumentFormat::OpenDocument << u"/d/v1.2.odt"_s;
    }
    void namesSavedFile() {
        QFETCH(QString, chosen);
        QFETCH(SavedDocumentFormat, filter);
        QFETCH(QString, saved);
        QCOMPARE(scanvo::savedDocumentName(chosen, filter), saved);
    }

    void filtersNameTheirFormats() {
        QVERIFY(scanvo::savedDocumentFilters().first().endsWith(u"(*.docx)"_s));
        for (SavedDocumentFormat format :
             {SavedDocumentFormat::Word, SavedDocumentFormat::OpenDocument, SavedDocumentFormat::PlainText})
            QCOMPARE(scanvo::savedDocumentFormatOfFilter(scanvo::savedDocumentFilter(format)), format);
    }
};

SCANVO_TEST_MAIN(TestSavedDocuments)
#include "tst_saved_documents.moc"
