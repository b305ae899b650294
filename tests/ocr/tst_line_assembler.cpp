// The words of a line put in reading order whichever direction the engine took the paragraph in.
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
};

SCANVO_TEST_MAIN(TestLineAssembler)
#include "tst_line_assembler.moc"
