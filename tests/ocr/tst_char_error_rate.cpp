// The measure the reader's error bounds rest on: a fault here would let any reading pass.
#include "eval/char_error_rate.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;

class TestCharErrorRate : public QObject {
    Q_OBJECT

private slots:
    void measures_data() {
        QTest::addColumn<QString>("truth");
        QTest::addColumn<QString>("recognised");
        QTest::addColumn<double>("rate");
        QTest::newRow("same text") << u"کتاب خوب"_s << u"کتاب خوب"_s << 0.0;
        QTest::newRow("one substitution in eight") << u"کتاب خوب"_s << u"کتاب خوپ"_s << 1.0 / 8;
        QTest::newRow("insertion and deletion") << u"abcd"_s << u"xabc"_s << 2.0 / 4;
        QTest::newRow("nothing read") << u"abcd"_s << u""_s << 1.0;
        QTest::newRow("Arabic forms count as Persian") << u"یک کتاب ۲"_s << u"يك كتاب ٢"_s << 0.0;
        QTest::newRow("U+200C ignored") << u"می\u200Cشود"_s << u"میشود"_s << 0.0;
        QTest::newRow("but a space for it is an error") << u"می\u200Cشود"_s << u"می شود"_s << 1.0 / 5;
        QTest::newRow("blanks and empty lines do not count") << u"a b\nc"_s << u"  a   b \n\n c "_s << 0.0;
        QTest::newRow("a lost line break counts") << u"a\nb"_s << u"a b"_s << 1.0 / 3;
        QTest::newRow("direction marks count") << u"ab"_s << u"\u200Fab\u200E"_s << 2.0 / 2;
    }
    void measures() {
        QFETCH(QString, truth);
        QFETCH(QString, recognised);
        QFETCH(double, rate);
        QCOMPARE(scanvo::ocr::eval::charErrorRate(truth.toStdString(), recognised.toStdString()), rate);
    }

    void countsU200cWhenAsked() {
        const auto count = scanvo::ocr::eval::countErrors("می\u200Cشود", "میشود", true);
        QCOMPARE(count.edits, std::size_t(1));
        QCOMPARE(count.truthLength, std::size_t(6));
    }
};

SCANVO_TEST_MAIN(TestCharErrorRate)
#include "tst_char_error_rate.moc"
