// The words of a line put in reading order whichever direction the engine took the paragraph in.
#include "ocr/line_alignment.h"
#include "ocr/line_assembler.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::ocr::RecognisedWord;

class TestLineAssembler : public QObject {
    Q_OBJECT

private slots:
    void ordersWords_data() {
        QTest::addColumn<QStringList>("engineWords");
        QTest::addColumn<bool>("engineLeftToRight");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Persian line read as Persian stays")
            << QStringList{u"نسخه"_s, u"Windows"_s, u"برنامه"_s} << false << u"نسخه Windows برنامه"_s;
        // The engine took the paragraph as left to right: the runs come out left to right.
        QTest::newRow("Persian line with a Latin word, runs reversed")
            << QStringList{u"برنامه"_s, u"را"_s, u"بزنید"_s, u"Windows"_s, u"نسخه"_s} << true
            << u"نسخه Windows برنامه را بزنید"_s;
        QTest::newRow("Latin run of several words keeps its own order")
            << QStringList{u"را"_s,   u"در"_s,  u"فهرست"_s,   u"ببینید"_s,
                           u"Open"_s, u"the"_s, u"history"_s, u"گزینه"_s}
            << true << u"گزینه Open the history را در فهرست ببینید"_s;
        QTest::newRow("Latin line with a Persian word read right to left")
            << QStringList{u"open"_s, u"the"_s, u"tab"_s, u"تاریخچه"_s, u"Then"_s} << false
            << u"Then تاریخچه open the tab"_s;
        QTest::newRow("a number stays with the Latin run it follows")
            << QStringList{u"را"_s, u"نصب"_s, u"کنید"_s, u"Windows"_s, u"11"_s, u"نسخه"_s} << true
            << u"نسخه Windows 11 را نصب کنید"_s;
        QTest::newRow("a line of numbers only is left alone")
            << QStringList{u"12"_s, u"۳۴"_s} << true << u"12 ۳۴"_s;
        QTest::newRow("empty words are skipped") << QStringList{u""_s, u"متن"_s, u""_s} << false << u"متن"_s;
    }
    void ordersWords() {
        QFETCH(QStringList, engineWords);
        QFETCH(bool, engineLeftToRight);
        QFETCH(QString, expected);
        std::vector<RecognisedWord> words;
        for (const QString& word : engineWords)
            words.push_back({word.toStdString(), 90.0f});
        QCOMPARE(QString::fromStdString(scanvo::ocr::assembleLine(words, engineLeftToRight)), expected);
    }

    // A Persian line whose Latin words hold more letters than its Persian ones ("تصویر TIFF و
    // PNM"): its letters would call it left to right, the reader knows better.
    void keepsGivenDirection() {
        std::vector<RecognisedWord> words;
        for (const QString& word : {u"تصویر"_s, u"TIFF"_s, u"و"_s, u"PNM"_s})
            words.push_back({word.toStdString(), 90.0f});
        QCOMPARE(QString::fromStdString(scanvo::ocr::assembleLine(words, false)), u"PNM و TIFF تصویر"_s);
        QCOMPARE(QString::fromStdString(
                     scanvo::ocr::assembleLine(words, false, scanvo::ocr::TextDirection::RightToLeft)),
                 u"تصویر TIFF و PNM"_s);
    }

    // Lines as {left, right} on a page of 30-pixel lines; "L" where a line is laid out left to
    // right. Spans from a capture of a chat window whose lines take their first letter's
    // direction, and from right-aligned blocks.
    void findsLinesLaidOutLeftToRight_data() {
        QTest::addColumn<QList<int>>("spans");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a line starting with a Latin word among right-aligned ones")
            << QList<int>{40, 400, 120, 400, 40, 230, 200, 400} << u"..L."_s;
        QTest::newRow("right-aligned lines only") << QList<int>{40, 400, 120, 400, 200, 400} << u"..."_s;
        QTest::newRow("left-aligned lines only: no right-aligned block")
            << QList<int>{40, 400, 40, 300, 40, 200} << u"..."_s;
        QTest::newRow("one right-aligned line is no block")
            << QList<int>{40, 400, 120, 400, 40, 230} << u"..."_s;
        QTest::newRow("a long line reaching near both edges")
            << QList<int>{40, 400, 120, 400, 200, 400, 42, 380} << u"...."_s;
        QTest::newRow("too few lines") << QList<int>{120, 400, 40, 230} << u".."_s;
    }
    void findsLinesLaidOutLeftToRight() {
        QFETCH(QList<int>, spans);
        QFETCH(QString, expected);
        std::vector<scanvo::ocr::LineSpan> lines;
        for (qsizetype i = 0; i + 1 < spans.size(); i += 2)
            lines.push_back({spans[i], spans[i + 1], 30});
        QString found;
        for (bool leftToRight : scanvo::ocr::laidOutLeftToRight(lines))
            found += leftToRight ? u'L' : u'.';
        QCOMPARE(found, expected);
    }

    // Lines as {left, top, right, bottom}, in the engine's order; the groups found, each as the
    // indices of its lines ("0-2 4-5"). Boxes of the layout of a picture of one small line
    // (each word a block of its own, read from the right) and of pages of lines and columns.
    void findsPiecesOfOneLine_data() {
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line cut into words")
            << QList<int>{539, 65, 591, 90, 484, 56, 529, 81, 446, 67, 480, 90, 383, 67, 435, 89} << u"0-3"_s;
        QTest::newRow("a piece overlapping the next one")
            << QList<int>{277, 41, 473, 73, 307, 50, 390, 79} << u"0-1"_s;
        QTest::newRow("lines of a page, one under the other")
            << QList<int>{40, 10, 400, 40, 40, 50, 400, 80, 120, 90, 400, 120} << QString();
        QTest::newRow("a gap wider than the line's height: columns")
            << QList<int>{300, 10, 400, 40, 40, 12, 260, 40} << QString();
        QTest::newRow("half the lower piece's height covered is enough")
            << QList<int>{300, 10, 400, 40, 270, 25, 295, 55} << u"0-1"_s;
        QTest::newRow("less than half covered: the next line")
            << QList<int>{300, 10, 400, 40, 270, 26, 295, 56} << QString();
        QTest::newRow("two lines each cut in two")
            << QList<int>{300, 10, 400, 40, 200, 10, 290, 40, 300, 50, 400, 80, 200, 50, 290, 80}
            << u"0-1 2-3"_s;
        QTest::newRow("a dot between two pieces, beside their box, not below the first")
            << QList<int>{300, 10, 400, 40, 280, 10, 284, 14, 200, 20, 275, 40} << u"0-2"_s;
        QTest::newRow("a piece inside the box of the row so far")
            << QList<int>{100, 10, 400, 40, 300, 12, 350, 38, 150, 15, 200, 40} << u"0-2"_s;
        QTest::newRow("a column's lines are no neighbours of the other column's")
            << QList<int>{300, 10, 400, 40, 300, 50, 400, 80, 200, 10, 290, 40} << QString();
    }
    void findsPiecesOfOneLine() {
        QFETCH(QList<int>, boxes);
        QFETCH(QString, expected);
        std::vector<scanvo::ocr::LineBox> lines;
        for (qsizetype i = 0; i + 3 < boxes.size(); i += 4)
            lines.push_back({boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]});
        QStringList found;
        for (const scanvo::ocr::LinePieces& group : scanvo::ocr::piecesOfOneLine(lines, 1.0))
            found << u"%1-%2"_s.arg(group.first).arg(group.last);
        QCOMPARE(found.join(u' '), expected);
    }
};

SCANVO_TEST_MAIN(TestLineAssembler)
#include "tst_line_assembler.moc"
