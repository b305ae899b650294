#include "core/result/paragraph_joiner.h"

#include "support/test_main.h"

using namespace scanvo;
using namespace Qt::StringLiterals;

class TestParagraphJoiner : public QObject {
    Q_OBJECT
private slots:
    void joinsTheLinesOfAParagraph_data() {
        QTest::addColumn<QString>("recognised");
        QTest::addColumn<QString>("paragraphs");

        QTest::newRow("English lines of one paragraph")
            << u"The quick brown fox jumps over the\nlazy dog while the farmer looks on\nfrom the gate"_s
            << u"The quick brown fox jumps over the lazy dog while the farmer looks on from the gate"_s;
        QTest::newRow("Persian lines of one paragraph")
            << u"امروز هوا بسیار خوب است و ما\nبه پارک نزدیک خانه رفتیم تا\nکمی قدم بزنیم"_s
            << u"امروز هوا بسیار خوب است و ما به پارک نزدیک خانه رفتیم تا کمی قدم بزنیم"_s;
        QTest::newRow("mixed Persian and English lines")
            << u"برنامه Raznu Scanvo متن را از\nعکس می\u200cخواند and keeps it\nin the history"_s
            << u"برنامه Raznu Scanvo متن را از عکس می\u200cخواند and keeps it in the history"_s;

        QTest::newRow("full stop keeps the break") << u"First sentence here.\nSecond one follows on"_s
                                                   << u"First sentence here.\nSecond one follows on"_s;
        QTest::newRow("exclamation mark keeps the break")
            << u"What a day it was!\nAnd then it rained"_s << u"What a day it was!\nAnd then it rained"_s;
        QTest::newRow("question mark keeps the break") << u"Is this the right road?\nNobody could tell us"_s
                                                       << u"Is this the right road?\nNobody could tell us"_s;
        QTest::newRow("Persian question mark keeps the break")
            << u"آیا این راه درست است؟\nکسی نمی\u200cدانست که کجا"_s
            << u"آیا این راه درست است؟\nکسی نمی\u200cدانست که کجا"_s;
        QTest::newRow("colon keeps the break") << u"The list has three parts:\nbread, milk and some eggs"_s
                                               << u"The list has three parts:\nbread, milk and some eggs"_s;
        QTest::newRow("mark inside closing quotes keeps the break")
            << u"He said \"we are done here.\"\nThen everyone left the room"_s
            << u"He said \"we are done here.\"\nThen everyone left the room"_s;
        QTest::newRow("Persian quotes after a mark keep the break")
            << u"او گفت «کار ما تمام شد.»\nسپس همه از اتاق بیرون رفتند"_s
            << u"او گفت «کار ما تمام شد.»\nسپس همه از اتاق بیرون رفتند"_s;
        QTest::newRow("comma at a line end joins")
            << u"bread, milk, eggs, butter, cheese,\napples, pears and some honey"_s
            << u"bread, milk, eggs, butter, cheese, apples, pears and some honey"_s;

        QTest::newRow("hyphen cutting a Latin word joins it whole")
            << u"The program reads the text by recogni-\ntion of every line on the page"_s
            << u"The program reads the text by recognition of every line on the page"_s;
        QTest::newRow("hyphen before a capital stays in the word")
            << u"The letter was written by Jean-\nPaul in the spring of that year"_s
            << u"The letter was written by Jean-Paul in the spring of that year"_s;
        QTest::newRow("dash after a number is no cut")
            << u"The pages run from page 10 -\nand on to the very last one"_s
            << u"The pages run from page 10 - and on to the very last one"_s;
        QTest::newRow("hyphen after a Persian word is no cut")
            << u"این سطر با یک خط تیره تمام شد-\nو سطر بعد ادامه می\u200cدهد"_s
            << u"این سطر با یک خط تیره تمام شد- و سطر بعد ادامه می\u200cدهد"_s;

        QTest::newRow("blank line parts two paragraphs")
            << u"The first paragraph runs on and\nends here without a mark\n\nThe second one starts\nand ends"_s
            << u"The first paragraph runs on and ends here without a mark\n\nThe second one starts and ends"_s;
        QTest::newRow("several blank lines stay") << u"one line of text\n\n\nanother line of text"_s
                                                  << u"one line of text\n\n\nanother line of text"_s;
        QTest::newRow("short last line keeps its break")
            << u"A paragraph of some length runs to the\nright edge of the page and stops\nshort\nThe next "
               u"paragraph "
               u"starts right below it\nwithout any blank line"_s
            << u"A paragraph of some length runs to the right edge of the page and stops short\nThe next "
               u"paragraph "
               u"starts right below it without any blank line"_s;
        QTest::newRow("short heading keeps its break")
            << u"Chapter one\nIt was a long and quiet winter in the\nvillage by the river and the sea"_s
            << u"Chapter one\nIt was a long and quiet winter in the village by the river and the sea"_s;
        QTest::newRow("short Persian last line without a mark")
            << u"این پاراگراف چند سطر دارد که تا لبه صفحه\nمی\u200cرسند و سطر دوم هم تا لبه "
               u"می\u200cآید\nکوتاه است\nپاراگراف بعدی "
               u"از همین جا شروع می\u200cشود و\nادامه پیدا می\u200cکند تا پایان"_s
            << u"این پاراگراف چند سطر دارد که تا لبه صفحه می\u200cرسند و سطر دوم هم تا لبه می\u200cآید کوتاه "
               u"است\nپاراگراف بعدی "
               u"از همین جا شروع می\u200cشود و ادامه پیدا می\u200cکند تا پایان"_s;

        QTest::newRow("single line") << u"Only one line"_s << u"Only one line"_s;
        QTest::newRow("single Persian line") << u"فقط یک سطر"_s << u"فقط یک سطر"_s;
        QTest::newRow("empty text") << QString() << QString();
        QTest::newRow("line ends with carriage returns and spaces")
            << u"Windows line ends come with a return \r\nand the next line goes on  \r\n"_s
            << u"Windows line ends come with a return and the next line goes on\n"_s;
        QTest::newRow("spaces at the line starts go")
            << u"   indented first line of the text\n   and its indented follower"_s
            << u"indented first line of the text and its indented follower"_s;
    }
    void joinsTheLinesOfAParagraph() {
        QFETCH(QString, recognised);
        QFETCH(QString, paragraphs);
        QCOMPARE(joinParagraphs(recognised), paragraphs);
    }

    void asRecognisedLeavesTheTextAlone() {
        const QString text = u"  two\nlines \n\n"_s;
        QCOMPARE(textWithLineBreaks(text, LineBreaks::AsRecognised), text);
        QCOMPARE(textWithLineBreaks(text, LineBreaks::AsParagraphs), u"two lines\n\n"_s);
    }
};

SCANVO_TEST_MAIN(TestParagraphJoiner)
#include "tst_paragraph_joiner.moc"
