#include "core/result/text_statistics.h"

#include "support/test_main.h"

using namespace scanvo;
using namespace Qt::StringLiterals;

class TestTextStatistics : public QObject {
    Q_OBJECT
private slots:
    void counts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<qsizetype>("words");
        QTest::addColumn<qsizetype>("paragraphs");

        QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(0) << qsizetype(0);
        QTest::newRow("spaces around words and a blank line")
            << u"  one  two\n\n three "_s << qsizetype(19) << qsizetype(3) << qsizetype(2);
        QTest::newRow("only spaces and line breaks")
            << u" \n  \n\t\n "_s << qsizetype(8) << qsizetype(0) << qsizetype(0);
        QTest::newRow("persian words joined by a zero-width non-joiner")
            << u"می\u200cخواهم"_s << qsizetype(8) << qsizetype(1) << qsizetype(1);
        QTest::newRow("persian sentence over two lines")
            << u"سلام دنیا\nمتن دوم"_s << qsizetype(17) << qsizetype(4) << qsizetype(2);
        QTest::newRow("carriage return before line break is blank")
            << u"a\r\n\r\nb\r\n"_s << qsizetype(8) << qsizetype(2) << qsizetype(2);
        QTest::newRow("unicode spaces separate words")
            << u"a\u00a0b\u3000c\u2009d\u202fe\ufefff"_s << qsizetype(11) << qsizetype(6) << qsizetype(1);
        QTest::newRow("next line and zero-width space are not whitespace")
            << u"a\u0085b \u200b"_s << qsizetype(5) << qsizetype(2) << qsizetype(1);
        QTest::newRow("vertical tab splits words, not paragraphs")
            << u"a\vb\fc"_s << qsizetype(5) << qsizetype(3) << qsizetype(1);
        QTest::newRow("characters counted in UTF-16 code units")
            << u"\U0001F600 x"_s << qsizetype(4) << qsizetype(2) << qsizetype(1);
        QTest::newRow("trailing line break adds no paragraph")
            << u"line\n"_s << qsizetype(5) << qsizetype(1) << qsizetype(1);
        QTest::newRow("whitespace-only line between paragraphs")
            << u"one\n \u00a0\t\ntwo"_s << qsizetype(11) << qsizetype(2) << qsizetype(2);
    }

    void counts() {
        QFETCH(QString, text);
        QFETCH(qsizetype, characters);
        QFETCH(qsizetype, words);
        QFETCH(qsizetype, paragraphs);

        const TextStatistics stats = TextStatistics::of(text);
        QCOMPARE(stats.characters, characters);
        QCOMPARE(stats.words, words);
        QCOMPARE(stats.paragraphs, paragraphs);
    }
};

SCANVO_TEST_MAIN(TestTextStatistics)
#include "tst_text_statistics.moc"
