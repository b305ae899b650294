// The Latin-run rule's judgements: what the Persian model made of a word, which words form a
// run, and when the Latin model's reading of a run replaces the Persian one. The readings are
// ones the engine gave on the evaluation set's pictures.
#include "ocr/latin_runs.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::ocr::LatinRunRule;
using scanvo::ocr::LetterBox;
using scanvo::ocr::PersianReading;
using scanvo::ocr::RecognisedWord;

Q_DECLARE_METATYPE(scanvo::ocr::PersianReading)

namespace {

std::vector<RecognisedWord> wordsOf(const QStringList& texts, float confidence) {
    std::vector<RecognisedWord> words;
    for (const QString& text : texts) {
        RecognisedWord word;
        word.text = text.toStdString();
        word.confidence = confidence;
        words.push_back(word);
    }
    return words;
}

// The words' texts, one space between them.
QString textsOf(const std::vector<RecognisedWord>& words) {
    QStringList texts;
    for (const RecognisedWord& word : words)
        texts << QString::fromStdString(word.text);
    return texts.join(u' ');
}

// The runs findLatinRuns finds, as begin-end pairs.
QString runsOf(const std::vector<RecognisedWord>& words, const LatinRunRule& rule = {}) {
    QStringList runs;
    for (const scanvo::ocr::WordRun& run : scanvo::ocr::findLatinRuns(words, rule))
        runs << u"%1-%2"_s.arg(run.begin).arg(run.end);
    return runs.join(u' ');
}

} // namespace

class TestLatinRuns : public QObject {
    Q_OBJECT

private slots:
    void classifiesPersianReading_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<PersianReading>("expected");
        QTest::newRow("Persian word") << u"پرونده"_s << PersianReading::Letters;
        QTest::newRow("Persian word with ZWNJ and punctuation")
            << u"«نمی\u200Cشود»:"_s << PersianReading::Letters;
        QTest::newRow("punctuation alone") << u"."_s << PersianReading::Letters;
        QTest::newRow("Persian number") << u"۱۴۰۳"_s << PersianReading::PersianNumber;
        QTest::newRow("Persian decimal in brackets") << u"(۵٫۲)"_s << PersianReading::PersianNumber;
        QTest::newRow("Arabic-Indic number") << u"١٢"_s << PersianReading::PersianNumber;
        QTest::newRow("ASCII number") << u"86"_s << PersianReading::AsciiNumber;
        QTest::newRow("ASCII version") << u"2.0"_s << PersianReading::AsciiNumber;
        // What "MIME", "NAME", "HTTP" came out as.
        QTest::newRow("digits of both kinds") << u"۱11/7"_s << PersianReading::LatinLike;
        QTest::newRow("digits of both kinds without marks") << u"۲۹۲7۳"_s << PersianReading::LatinLike;
        QTest::newRow("ASCII digit inside Persian letters") << u"5لاق"_s << PersianReading::LatinLike;
        QTest::newRow("a bar") << u"۷|۸"_s << PersianReading::LatinLike;
        QTest::newRow("Latin letters") << u"pixbuf"_s << PersianReading::LatinLike;
        // What "«TCP»" and "«PATH»" came out as: a number between guillemets, or between the
        // zeros the Persian model reads them as, is a Latin word misread.
        QTest::newRow("Persian digits in guillemets") << u"«۲۳»:"_s << PersianReading::LatinLike;
        QTest::newRow("Persian digits between zeros") << u"۰۳۸۵۲۳۱۰"_s << PersianReading::LatinLike;
        QTest::newRow("Persian number ending in zero") << u"۱۴۰۰"_s << PersianReading::PersianNumber;
        QTest::newRow("Persian zeros alone") << u"۰۰۰"_s << PersianReading::PersianNumber;
        QTest::newRow("Persian word in guillemets") << u"«پرونده»"_s << PersianReading::Letters;
        // What "unmount" and "pid" came out as: no Persian word or number is written so.
        QTest::newRow("Persian digits glued to Persian letters") << u"۴۳فاتا"_s << PersianReading::LatinLike;
        QTest::newRow("Arabic-Indic digit after a Persian letter") << u"م٥"_s << PersianReading::LatinLike;
        QTest::newRow("Persian decimal with its separator") << u"۵٫۲"_s << PersianReading::PersianNumber;
    }
    void classifiesPersianReading() {
        QFETCH(QString, reading);
        QFETCH(PersianReading, expected);
        QCOMPARE(scanvo::ocr::classifyPersianReading(reading.toStdString()), expected);
    }

    // Off, Persian digits among Persian letters are a Persian word, as they were.
    void gluedDigitsOff() {
        QCOMPARE(scanvo::ocr::classifyPersianReading("۴۳فاتا", false), PersianReading::Letters);
        QCOMPARE(scanvo::ocr::classifyPersianReading("5لاق", false), PersianReading::LatinLike);
        const std::vector<RecognisedWord> words = wordsOf({u"کردن"_s, u"۴۳فاتا"_s, u"را"_s}, 50);
        QCOMPARE(scanvo::ocr::findLatinRuns(words).size(), std::size_t(1));
        LatinRunRule off;
        off.gluedDigits = false;
        QVERIFY(scanvo::ocr::findLatinRuns(words, off).empty());
    }

    void restoresGuillemets_data() {
        QTest::addColumn<QStringList>("persian");
        QTest::addColumn<QStringList>("latin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both lost, a colon outside")
            << QStringList{u"«۲۳»:"_s} << QStringList{u"TCP"_s} << u"«TCP»:"_s;
        QTest::newRow("eng's marks at the ends")
            << QStringList{u"«05۲15»:"_s} << QStringList{u":«DTLS»"_s} << u"«DTLS»:"_s;
        QTest::newRow("a guillemet read as a quote")
            << QStringList{u"«۲!۲۲۴»"_s} << QStringList{u"‘HTTP"_s} << u"«HTTP»"_s;
        QTest::newRow("closing one read") << QStringList{u"«0]]"_s} << QStringList{u"ID»"_s} << u"«ID»"_s;
        QTest::newRow("read as zeros") << QStringList{u"۰۳۸۵۲۳۱۰"_s} << QStringList{u"PATH"_s} << u"«PATH»"_s;
        QTest::newRow("around a run of words")
            << QStringList{u"«۸۸"_s, u"2۱»"_s} << QStringList{u"D-BUS"_s, u"API"_s} << u"«D-BUS API»"_s;
        QTest::newRow("none in the Persian reading")
            << QStringList{u"۱۱۴۴"_s} << QStringList{u"TIFF"_s} << u"TIFF"_s;
        // Eng's guillemets, their ends put in the line's order, stay; one left without its pair
        // gets it at the run's end.
        QTest::newRow("a quoted word and a word after it")
            << QStringList{u"«0۲۴8"_s, u":«51۸۴۲۴۴"_s} << QStringList{u"«STARTER»:"_s, u"UTF8"_s}
            << u"«STARTER»: UTF8"_s;
        QTest::newRow("the opening one lost")
            << QStringList{u"«0۲۴8"_s, u":«51۸۴۲۴۴"_s} << QStringList{u"STARTER»:"_s, u"UTF8"_s}
            << u"«STARTER»: UTF8"_s;
        QTest::newRow("the closing one lost")
            << QStringList{u"«۸۸"_s, u"2۱»"_s} << QStringList{u"«D-BUS"_s, u"API"_s} << u"«D-BUS API»"_s;
    }
    void restoresGuillemets() {
        QFETCH(QStringList, persian);
        QFETCH(QStringList, latin);
        QFETCH(QString, expected);
        std::vector<RecognisedWord> words = wordsOf(latin, 90);
        if (scanvo::ocr::holdsGuillemets(wordsOf(persian, 50)))
            scanvo::ocr::restoreGuillemets(words, wordsOf(persian, 50));
        QCOMPARE(textsOf(words), expected);
    }

    // Eng reads a run as a right-to-left line shows it: the marks between the run and the
    // Persian words beside it at its other end, mirrored. Readings the engine gave on the set;
    // each word of a row ten pixels wide, left to right.
    void putsMarksInTheLineOrder_data() {
        QTest::addColumn<QStringList>("latin");
        QTest::addColumn<bool>("rightOpen");
        QTest::addColumn<bool>("leftOpen");
        QTest::addColumn<bool>("guillemets");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a bracket before the word")
            << QStringList{u"uint32)"_s} << true << true << false << u"(uint32"_s;
        QTest::newRow("a colon after it") << QStringList{u":OH"_s} << true << true << false << u"OH:"_s;
        QTest::newRow("marks at both ends")
            << QStringList{u"(desktop."_s} << true << true << false << u".desktop)"_s;
        QTest::newRow("a call") << QStringList{u"()mmap"_s} << true << true << false << u"mmap()"_s;
        QTest::newRow("several words") << QStringList{u":SOURCE"_s, u"DESTINATION"_s} << true << true << false
                                       << u"SOURCE DESTINATION:"_s;
        QTest::newRow("a space eng read before the word")
            << QStringList{u" uint32)"_s} << true << true << false << u"(uint32"_s;
        QTest::newRow("a word between brackets shows as it reads")
            << QStringList{u"(COMMAND)"_s, u":3"_s} << true << true << false << u"(COMMAND) :3"_s;
        QTest::newRow("Latin on the right: those marks stay")
            << QStringList{u":D-Bus:"_s} << false << true << false << u"D-Bus::"_s;
        QTest::newRow("nothing open") << QStringList{u"uint32)"_s} << false << false << false << u"uint32)"_s;
        QTest::newRow("guillemets where asked for")
            << QStringList{u"STARTER»:"_s, u"UTF8»"_s} << true << true << true << u"«STARTER»: UTF8"_s;
        QTest::newRow("a quoted word: its marks as unsure as its guillemets")
            << QStringList{u"«SOCKSv5;"_s} << true << true << false << u"«SOCKSv5;"_s;
        QTest::newRow("a word of marks alone stays")
            << QStringList{u":"_s, u"uint32)"_s} << true << true << false << u": (uint32"_s;
        // "!" and "[" are as often a letter misread: "HTT!" for "HTTP", "[con" for "GIcon".
        QTest::newRow("no letter-like marks")
            << QStringList{u"[con"_s, u"HTT!"_s} << true << true << false << u"[con HTT!"_s;
    }
    void putsMarksInTheLineOrder() {
        QFETCH(QStringList, latin);
        QFETCH(bool, rightOpen);
        QFETCH(bool, leftOpen);
        QFETCH(bool, guillemets);
        QFETCH(QString, expected);
        std::vector<RecognisedWord> words = wordsOf(latin, 90);
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i].left = 20 * static_cast<int>(i);
            words[i].right = words[i].left + 10;
        }
        scanvo::ocr::marksInLineOrder(words, rightOpen, leftOpen, guillemets);
        QCOMPARE(textsOf(words), expected);
    }

    void keepsTheMarksEndingThePersianReading_data() {
        QTest::addColumn<QStringList>("persian");
        QTest::addColumn<QStringList>("latin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a period") << QStringList{u"50166۷5."_s} << QStringList{u"SOCKSv5"_s} << u"SOCKSv5."_s;
        QTest::newRow("a colon, bidi marks around")
            << QStringList{u"\u200F۸۰۲:"_s} << QStringList{u"\u200ESOPASSCRED\u200E"_s} << u"SOPASSCRED:"_s;
        QTest::newRow("eng read a mark there") << QStringList{u"۲۵۴:"_s} << QStringList{u"OH;"_s} << u"OH;"_s;
        QTest::newRow("eng's word ends in a bracket")
            << QStringList{u"(۸۲64."_s} << QStringList{u"uint64)"_s} << u"uint64)"_s;
        QTest::newRow("several Latin words")
            << QStringList{u"ALUE۷:"_s} << QStringList{u"Bus:"_s, u"VALUE"_s} << u"Bus: VALUE"_s;
        QTest::newRow("several Persian words")
            << QStringList{u"۸۸"_s, u"۲۱."_s} << QStringList{u"DBUS"_s} << u"DBUS"_s;
        QTest::newRow("no mark in the Persian reading")
            << QStringList{u"۱۱۴۴"_s} << QStringList{u"TIFF"_s} << u"TIFF"_s;
        QTest::newRow("a mark alone") << QStringList{u"."_s} << QStringList{u"SOCKS"_s} << u"SOCKS"_s;
    }
    void keepsTheMarksEndingThePersianReading() {
        QFETCH(QStringList, persian);
        QFETCH(QStringList, latin);
        QFETCH(QString, expected);
        std::vector<RecognisedWord> words = wordsOf(latin, 90);
        scanvo::ocr::keepPersianEndMarks(words, wordsOf(persian, 50));
        QCOMPARE(textsOf(words), expected);
    }

    // A small l among capitals, and a one, small l or bar before them in a name.
    void readsCapitalI_data() {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("expected");
        QTest::newRow("among: between brackets") << u"(Ol)"_s << u"(OI)"_s;
        QTest::newRow("among: several") << u"PlXlE"_s << u"PIXIE"_s;
        QTest::newRow("among: another small letter") << u"Glcon"_s << u"Glcon"_s;
        QTest::newRow("among: a digit beside it") << u"Cl1"_s << u"Cl1"_s;
        QTest::newRow("among: no capital") << u"ls"_s << u"ls"_s;
        QTest::newRow("among: capitals alone") << u"OH:"_s << u"OH:"_s;
        QTest::newRow("before: a one") << u"1OBuffer"_s << u"IOBuffer"_s;
        QTest::newRow("before: a small l, quoted") << u"«lOChannel»:"_s << u"«IOChannel»:"_s;
        QTest::newRow("before: a bar") << u"|OBuffer"_s << u"IOBuffer"_s;
        QTest::newRow("before: a unit of one capital") << u"1Gbps"_s << u"1Gbps"_s;
        QTest::newRow("before: a unit of capitals") << u"1GB"_s << u"1GB"_s;
        QTest::newRow("before: a digit after the capitals") << u"1OBuf2"_s << u"1OBuf2"_s;
        QTest::newRow("before: a small word") << u"lOBs"_s << u"IOBs"_s;
        QTest::newRow("before: a word that starts with a small l") << u"lights"_s << u"lights"_s;
    }
    void readsCapitalI() {
        QFETCH(QString, latin);
        QFETCH(QString, expected);
        const std::string word = latin.toStdString();
        const std::string read = QString::fromUtf8(QTest::currentDataTag()).startsWith(u"among"_s)
                                     ? scanvo::ocr::capitalIAmongCapitals(word)
                                     : scanvo::ocr::capitalIBeforeCapitals(word);
        QCOMPARE(QString::fromStdString(read), expected);
    }

    // The words beside a run by their boxes, the line's words right to left as the engine gives
    // them: marks move only where Persian letters, or the line's edge, are beside the run.
    void findsPersianBesideARun_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("left");
        QTest::newRow("between Persian words")
            << QStringList{u"فعال"_s, u"5۲۱"_s, u"شمایی"_s} << 1 << true << true;
        QTest::newRow("at the line's left end") << QStringList{u"پیشکار"_s, u"۲۴"_s} << 1 << true << true;
        QTest::newRow("a Latin word on its right")
            << QStringList{u"D-Bus"_s, u"0۲"_s, u"را"_s} << 1 << false << true;
        QTest::newRow("a number on its left") << QStringList{u"در"_s, u"0۲"_s, u"۱۵"_s} << 1 << true << false;
        QTest::newRow("alone in its line") << QStringList{u"51۸۴"_s} << 0 << false << false;
    }
    void findsPersianBesideARun() {
        QFETCH(QStringList, words);
        QFETCH(int, run);
        QFETCH(bool, right);
        QFETCH(bool, left);
        std::vector<RecognisedWord> line = wordsOf(words, 80);
        for (std::size_t i = 0; i < line.size(); ++i) {
            line[i].right = 1000 - 100 * static_cast<int>(i);
            line[i].left = line[i].right - 80;
        }
        const auto at = static_cast<std::size_t>(run);
        const scanvo::ocr::Borders borders = scanvo::ocr::persianBorders(line, {at, at + 1});
        QCOMPARE(borders.right, right);
        QCOMPARE(borders.left, left);
    }

    // A one-digit word whose box is wider than high holds several letters; the box's height is
    // taken as at least half the line's (a zero is a dot). Boxes the engine gave on the set.
    void judgesOneDigitWordByItsBox_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<PersianReading>("expected");
        QTest::newRow("PCRE read as one digit") << u"۳"_s << 76 << 21 << 31 << PersianReading::LatinLike;
        QTest::newRow("PNM read as one digit") << u"۷"_s << 69 << 27 << 47 << PersianReading::LatinLike;
        QTest::newRow("UTF read as one digit, bidi marks around")
            << u"\u200E۴\u200F"_s << 64 << 29 << 48 << PersianReading::LatinLike;
        QTest::newRow("a broad Persian digit") << u"۳"_s << 19 << 21 << 32 << PersianReading::PersianNumber;
        QTest::newRow("a zero's dot on a high line")
            << u"۰"_s << 6 << 4 << 30 << PersianReading::PersianNumber;
        QTest::newRow("two digits are judged by their text")
            << u"۱۲"_s << 60 << 20 << 30 << PersianReading::PersianNumber;
        QTest::newRow("a Persian word") << u"پرونده"_s << 80 << 20 << 30 << PersianReading::Letters;
        QTest::newRow("an ASCII digit") << u"8"_s << 33 << 22 << 32 << PersianReading::AsciiNumber;
    }
    void judgesOneDigitWordByItsBox() {
        QFETCH(QString, reading);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, lineHeight);
        QFETCH(PersianReading, expected);
        RecognisedWord word = wordsOf({reading}, 60).front();
        word.left = 100;
        word.right = 100 + width;
        word.top = 40;
        word.bottom = 40 + height;
        QCOMPARE(scanvo::ocr::judgePersianWord(word, lineHeight, LatinRunRule{}.maxOneDigitWidth), expected);
        // Off, the text alone judges.
        QCOMPARE(scanvo::ocr::judgePersianWord(word, lineHeight, 0),
                 scanvo::ocr::classifyPersianReading(reading.toStdString()));
    }

    void findsRuns_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("expected"); // begin-end pairs
        QTest::newRow("none in a Persian line") << QStringList{u"تصویر"_s, u"را"_s, u"ببینید"_s} << u""_s;
        QTest::newRow("one misread word") << QStringList{u"تصویر"_s, u"۸۸/2"_s, u"جعلی"_s} << u"1-2"_s;
        QTest::newRow("neighbours join")
            << QStringList{u"خطای"_s, u"۱11/7"_s, u"86"_s, u"رخ"_s, u"داد"_s} << u"1-3"_s;
        QTest::newRow("apart stay apart") << QStringList{u"۱11/7"_s, u"و"_s, u"5لاق"_s} << u"0-1 2-3"_s;
        QTest::newRow("a Persian number stands alone")
            << QStringList{u"PNG"_s, u"۸"_s, u"بیت"_s, u"۱۲"_s, u"۳۴"_s} << u"0-1 1-2 3-4 4-5"_s;
    }
    void findsRuns() {
        QFETCH(QStringList, words);
        QFETCH(QString, expected);
        QCOMPARE(runsOf(wordsOf(words, 50)), expected);
    }

    // Digits the Persian model cut from a misread Latin word ("۷" and "ALUE" for "VALUE") stand as
    // close to it as its letters; a number a space apart, or of three digits, stands alone.
    // Boxes 20 pixels high, given as left-right.
    void joinsDigitsBesideAMisreadWord_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedOff");
        QTest::newRow("a digit cut from the word")
            << QStringList{u"برای"_s, u"ALUE"_s, u"۷"_s, u"است"_s}
            << QStringList{u"300-360"_s, u"212-280"_s, u"198-209"_s, u"100-150"_s} << u"1-3"_s
            << u"1-2 2-3"_s;
        QTest::newRow("the digits first") << QStringList{u"۲۳"_s, u"1۳:5"_s}
                                          << QStringList{u"90-110"_s, u"20-88"_s} << u"0-2"_s << u"0-1 1-2"_s;
        QTest::newRow("a number a space apart")
            << QStringList{u"ALUE"_s, u"۷"_s} << QStringList{u"212-280"_s, u"190-204"_s} << u"0-1 1-2"_s
            << u"0-1 1-2"_s;
        QTest::newRow("a number of three digits")
            << QStringList{u"ALUE"_s, u"۷۲۳"_s} << QStringList{u"212-280"_s, u"170-210"_s} << u"0-1 1-2"_s
            << u"0-1 1-2"_s;
        QTest::newRow("two Persian numbers")
            << QStringList{u"۱۲"_s, u"۳"_s} << QStringList{u"212-240"_s, u"200-210"_s} << u"0-1 1-2"_s
            << u"0-1 1-2"_s;
        QTest::newRow("a Persian word beside digits")
            << QStringList{u"است"_s, u"۳"_s} << QStringList{u"212-240"_s, u"200-210"_s} << u"1-2"_s
            << u"1-2"_s;
    }
    void joinsDigitsBesideAMisreadWord() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, boxes);
        QFETCH(QString, expected);
        QFETCH(QString, expectedOff);
        std::vector<RecognisedWord> placed = wordsOf(words, 50);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const QStringList box = boxes[static_cast<qsizetype>(i)].split(u'-');
            placed[i].left = box[0].toInt();
            placed[i].right = box[1].toInt();
            placed[i].top = 10;
            placed[i].bottom = 30;
        }
        QCOMPARE(runsOf(placed), expected);
        LatinRunRule off;
        off.digitsBesideWord = -1;
        QCOMPARE(runsOf(placed, off), expectedOff);
    }

    void choosesReading_data() {
        QTest::addColumn<QString>("persian");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<float>("latinConfidence");
        QTest::addColumn<bool>("preferLatin");
        QTest::newRow("misread word, sure Latin letters") << u"۱11/7"_s << u"MIME"_s << 96.8f << true;
        QTest::newRow("misread word, Latin reading unsure") << u"5لاق"_s << u"bus"_s << 40.0f << false;
        QTest::newRow("ASCII digits, Latin reads letters") << u"86"_s << u"RC"_s << 88.8f << true;
        QTest::newRow("ASCII digits, Latin reads the digits") << u"21"_s << u"21"_s << 95.0f << false;
        QTest::newRow("Persian number, Latin letters with low confidence")
            << u"(۲۱۱۹)"_s << u"(rai)"_s << 18.2f << false;
        QTest::newRow("Persian number, Latin letters below the bar")
            << u"۱۴۰۳"_s << u"VY"_s << 70.0f << false;
        QTest::newRow("one Persian digit, Latin reads its look-alike letter")
            << u"۸"_s << u"A"_s << 99.0f << false;
        QTest::newRow("Persian digits of a Latin word, Latin sure")
            << u"۱۱۴۴"_s << u"TIFF"_s << 99.0f << true;
        QTest::newRow("Persian number, one Latin letter among marks")
            << u"١٧"_s << u"\\V"_s << 90.0f << false;
        QTest::newRow("Latin word with marks") << u"(۸۸/2)"_s << u"(D-BUS)"_s << 90.0f << true;
        QTest::newRow("Latin reading of marks only") << u"۷|۸"_s << u"\\"_s << 90.0f << false;
        QTest::newRow("Latin reading empty") << u"۷|۸"_s << u""_s << 0.0f << false;
        QTest::newRow("Persian digits in guillemets, Latin fairly sure")
            << u"«۲۳»:"_s << u"TCP"_s << 70.0f << true;
        QTest::newRow("more digits than letters") << u"۲۹۲7۳"_s << u"A2024"_s << 90.0f << false;
        // One letter that the digit read there never looks like: the Latin word "X" or "Y".
        QTest::newRow("lone letter unlike the Persian digit") << u"۲"_s << u"X"_s << 79.0f << true;
        QTest::newRow("lone letter unlike the ASCII digit") << u"2"_s << u"x"_s << 69.0f << true;
        QTest::newRow("lone Y over seven") << u"\u200E۷\u200F"_s << u"Y"_s << 86.0f << true;
        QTest::newRow("lone letter, Latin reading unsure") << u"۲"_s << u"X"_s << 50.0f << false;
        QTest::newRow("the digit's look-alike V") << u"۷"_s << u"V"_s << 95.0f << false;
        QTest::newRow("the digit's look-alike I") << u"۱"_s << u"I"_s << 95.0f << false;
        QTest::newRow("the digit's look-alike Y") << u"۲"_s << u"Y"_s << 90.0f << false;
        // One shape of its own over two digits or more: the Persian model made two digits of a
        // letter or a sign ("Y" read as "۷۲", "%" as "9۵"), bar 75.
        QTest::newRow("one letter over two digits") << u"۱۲"_s << u"X"_s << 90.0f << true;
        QTest::newRow("one letter over two digits, Latin reading unsure")
            << u"۷۲"_s << u"Y"_s << 70.0f << false;
        QTest::newRow("a percent sign over digits of both kinds") << u"9۵"_s << u"%"_s << 90.0f << true;
        QTest::newRow("one letter beside the mark both read") << u"/۱۷"_s << u"N/"_s << 92.0f << true;
        // Digits of both kinds, bars or Latin letters and no Persian letter: no word of either
        // script, and any Latin reading of letters is nearer the word.
        QTest::newRow("digits of both kinds, Latin reading unsure")
            << u"5015۷5"_s << u"SOCKSv5"_s << 40.0f << true;
        QTest::newRow("digits and a bar, Latin reading unsure") << u"02۲(|"_s << u"XXXXXX"_s << 22.0f << true;
        QTest::newRow("Persian digits between guillemets keep the bar")
            << u"«۱۰۸»."_s << u"ak"_s << 37.0f << false;
        QTest::newRow("the Latin reading has more words than the run")
            << u"5011614۸"_s << u"SCHEMA 45 49 baal"_s << 52.0f << false;
    }
    void choosesReading() {
        QFETCH(QString, persian);
        QFETCH(QString, latin);
        QFETCH(float, latinConfidence);
        QFETCH(bool, preferLatin);
        const std::vector<RecognisedWord> latinWords =
            latin.isEmpty() ? std::vector<RecognisedWord>{} : wordsOf(latin.split(u' '), latinConfidence);
        QCOMPARE(scanvo::ocr::preferLatinReading(wordsOf({persian}, 60), latinWords, LatinRunRule{}),
                 preferLatin);
    }

    void findsOneShapeOverDigits_data() {
        QTest::addColumn<QString>("persian");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<bool>("expected");
        QTest::newRow("a letter over two digits") << u"۷۲"_s << u"Y"_s << true;
        QTest::newRow("a sign over digits of both kinds") << u"9۵"_s << u"%"_s << true;
        QTest::newRow("the marks both read do not count") << u"/۱۷"_s << u"N/"_s << true;
        QTest::newRow("bidi marks do not count") << u"‎۷۲‏"_s << u"Y"_s << true;
        QTest::newRow("one digit is the lone-letter rule's") << u"۲"_s << u"X"_s << false;
        QTest::newRow("two letters are a word") << u"۷۲"_s << u"XY"_s << false;
        QTest::newRow("a digit is no shape of its own") << u"۷۲"_s << u"7"_s << false;
        QTest::newRow("a mark of its own") << u"۱۷"_s << u"\\V"_s << false;
        QTest::newRow("nothing read") << u"۷۲"_s << u""_s << false;
    }
    void findsOneShapeOverDigits() {
        QFETCH(QString, persian);
        QFETCH(QString, latin);
        QFETCH(bool, expected);
        QCOMPARE(scanvo::ocr::isOneShapeOverDigits(persian.toStdString(), latin.toStdString()), expected);
        // Off, the shape does not replace the digits.
        if (expected) {
            LatinRunRule off;
            off.oneShape = false;
            QVERIFY(!scanvo::ocr::preferLatinReading(wordsOf({persian}, 60), wordsOf({latin}, 95), off));
        }
    }

    // Words a Persian model read on one line: a Latin line it read as digits, however sure.
    void findsLatinLinesReadAsDigits_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Font size in points") << QStringList{u"۵6"_s, u"1۱۱"_s, u"5126"_s, u"۴۵۳۴"_s} << true;
        QTest::newRow("a Latin letter beside Persian digits") << QStringList{u"S۵"_s, u"۱۲"_s} << true;
        QTest::newRow("Persian numbers alone") << QStringList{u"۱۴۰۳"_s, u"۱۲"_s} << false;
        QTest::newRow("ASCII digits alone") << QStringList{u"2024"_s, u"12"_s} << false;
        QTest::newRow("an English line read right") << QStringList{u"Font"_s, u"size"_s} << false;
        QTest::newRow("kinds in separate words") << QStringList{u"۱۲"_s, u"12"_s} << false;
        QTest::newRow("a Persian letter in the line") << QStringList{u"۵6"_s, u"1۱۱"_s, u"اندازه"_s} << false;
    }
    void findsLatinLinesReadAsDigits() {
        QFETCH(QStringList, words);
        QFETCH(bool, expected);
        QCOMPARE(scanvo::ocr::isLatinLineAsDigits(wordsOf(words, 80)), expected);
    }

    // The shapes of names in Latin text, which eng reads right or nearly right but unsure of
    // them; plain words and misread digits have none.
    void findsIdentifierShapes_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("expected");
        QTest::newRow("camelCase") << u"GdkFont"_s << true;
        QTest::newRow("capitals before a capitalised word") << u"IOBuffer"_s << true;
        QTest::newRow("the same with I read as l") << u"GFilelcon"_s << true;
        QTest::newRow("capitals") << u"TCP"_s << true;
        QTest::newRow("capitals between guillemets, a colon after") << u"«TCP»:"_s << true;
        QTest::newRow("letters then digits") << u"uint64"_s << true;
        QTest::newRow("a call") << u"mmap()"_s << true;
        QTest::newRow("a call as a right-to-left line shows it") << u"()mmap"_s << true;
        QTest::newRow("a capitalised word") << u"Glcon"_s << true;
        QTest::newRow("a capitalised word of two letters") << u"Id"_s << false;
        QTest::newRow("a small word") << u"rare"_s << false;
        QTest::newRow("one capital") << u"X"_s << false;
        QTest::newRow("a capital and a small letter") << u"Xx"_s << false;
        QTest::newRow("digits among letters") << u"a1b2"_s << false;
        QTest::newRow("a digit first") << u"1t64"_s << false;
        QTest::newRow("one letter before digits") << u"A10"_s << false;
        QTest::newRow("capitals between parentheses") << u"(ERROR)"_s << true;
        QTest::newRow("a call between parentheses") << u"(mmap())"_s << true;
        QTest::newRow("parentheses around letters") << u"(rai)"_s << false;
        QTest::newRow("marks inside") << u"PO-d"_s << false;
        QTest::newRow("parentheses alone") << u"()"_s << false;
    }
    void findsIdentifierShapes() {
        QFETCH(QString, word);
        QFETCH(bool, expected);
        QCOMPARE(scanvo::ocr::hasIdentifierShape(word.toStdString()), expected);
    }
    void capitalisedWordsAreNamesWhereAsked() {
        QVERIFY(!scanvo::ocr::hasIdentifierShape("Glcon", false));
        QVERIFY(scanvo::ocr::hasIdentifierShape("GdkFont", false));
        QVERIFY(scanvo::ocr::hasIdentifierShape("TCP", false));
    }

    // Where the Persian reading is digits that no Persian number is written as.
    void findsDigitsWhereNoNumberFits_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("expected");
        QTest::newRow("ASCII digits") << QStringList{u"1008"_s} << true;
        QTest::newRow("ASCII digits and a parenthesis") << QStringList{u"21161008)"_s} << true;
        QTest::newRow("digits of both kinds") << QStringList{u"5015۷5"_s} << true;
        QTest::newRow("Persian digits before ()") << QStringList{u"۲۳۲۲۲۵۳()"_s} << true;
        QTest::newRow("a Persian number") << QStringList{u"۲۳۲"_s} << false;
        QTest::newRow("a range in parentheses") << QStringList{u"(۱۹۲۸-۱۵۰۰)"_s} << false;
        QTest::newRow("Persian digits between guillemets") << QStringList{u"«۲۳»:"_s} << false;
        QTest::newRow("a Persian letter among the digits") << QStringList{u"است601۳0۳۲)"_s} << false;
        QTest::newRow("no digit") << QStringList{u"|/"_s} << false;
        QTest::newRow("one word a Persian number") << QStringList{u"1008"_s, u"۲۳۲"_s} << false;
    }
    void findsDigitsWhereNoNumberFits() {
        QFETCH(QStringList, words);
        QFETCH(bool, expected);
        QCOMPARE(scanvo::ocr::isDigitsWhereNoNumberFits(wordsOf(words, 60)), expected);
    }

    // A name eng reads where no Persian number fits is taken however unsure eng is, under the
    // bar by the Persian reading ("0...0" looks quoted: 65); over a Persian number, or where eng
    // reads no name, the bars by the Persian reading hold.
    void takesNamesWhereNoNumberFits_data() {
        QTest::addColumn<QString>("persian");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<float>("latinConfidence");
        QTest::addColumn<bool>("preferLatin");
        QTest::newRow("a name over ASCII digits") << u"061600"_s << u"GFilelcon"_s << 48.0f << true;
        QTest::newRow("a call over Persian digits and ()") << u"۲۳۲۲۲۵۳()"_s << u"()mmap"_s << 60.0f << true;
        QTest::newRow("a name eng is all but unsure of") << u"50015."_s << u"SOCKS"_s << 13.0f << true;
        QTest::newRow("a capitalised word over ASCII digits") << u"1008"_s << u"Glcon"_s << 37.0f << true;
        QTest::newRow("a name between parentheses") << u"(1:11018)"_s << u"(ERROR)"_s << 38.0f << true;
        QTest::newRow("no name over ASCII digits") << u"1008"_s << u"glcon"_s << 37.0f << false;
        QTest::newRow("capitals over a Persian number") << u"۳۶۸۸"_s << u"TEAA"_s << 63.0f << false;
        QTest::newRow("a word over a Persian number") << u"۲۹۴۵"_s << u"rare"_s << 52.0f << false;
        QTest::newRow("a name beside a word that is none")
            << u"061600"_s << u"GFilelcon ab"_s << 48.0f << false;
    }
    void takesNamesWhereNoNumberFits() {
        QFETCH(QString, persian);
        QFETCH(QString, latin);
        QFETCH(float, latinConfidence);
        QFETCH(bool, preferLatin);
        const std::vector<RecognisedWord> persianWords = wordsOf({persian}, 40);
        const std::vector<RecognisedWord> latinWords = wordsOf(latin.split(u' '), latinConfidence);
        QCOMPARE(scanvo::ocr::preferLatinReading(persianWords, latinWords, LatinRunRule{}), preferLatin);
        LatinRunRule off;
        off.overWordShaped = 101;
        QVERIFY(!scanvo::ocr::preferLatinReading(persianWords, latinWords, off));
    }

    // The names' bar over words the Persian model made of Latin ones with ASCII digits, Latin
    // letters or bars among Persian letters too (readings of the set drawn in other typefaces);
    // not over Persian digits glued to Persian letters alone, which a Persian word may be, nor
    // over a word glued to a Persian one, whose Persian part eng reads as letters.
    void takesNamesOverMisreadLatinWords_data() {
        QTest::addColumn<QString>("persian");
        QTest::addColumn<bool>("glued");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<float>("latinConfidence");
        QTest::addColumn<bool>("preferLatin");
        QTest::newRow("a name over a bar among Persian letters")
            << u"ع]ز)"_s << false << u"Gleon"_s << 40.0f << true;
        QTest::newRow("a name over digits of both kinds and a hamza")
            << u"١٥٣ء1٥٣٤"_s << false << u"GEmblemlcon"_s << 53.0f << true;
        QTest::newRow("no name") << u"ع]ز)"_s << false << u"gleon"_s << 40.0f << false;
        QTest::newRow("Persian digits glued to Persian letters")
            << u"آی‌پی۶"_s << false << u"Fol"_s << 47.0f << false;
        QTest::newRow("a name over a digit among Persian letters")
            << u"5لاق"_s << false << u"BUS"_s << 40.0f << true;
        QTest::newRow("a word glued to a Persian one")
            << u"استت601۴00۲"_s << true << u"GdkFontcwl"_s << 22.0f << false;
        QTest::newRow("a word glued to a Persian one, eng surer")
            << u"است601۳0۳۲)"_s << true << u"GdkFonteus!"_s << 60.0f << false;
    }
    void takesNamesOverMisreadLatinWords() {
        QFETCH(QString, persian);
        QFETCH(bool, glued);
        QFETCH(QString, latin);
        QFETCH(float, latinConfidence);
        QFETCH(bool, preferLatin);
        std::vector<RecognisedWord> persianWords = wordsOf({persian}, 20);
        if (glued)
            persianWords.front().glued = scanvo::ocr::GluedParts{};
        const std::vector<RecognisedWord> latinWords = wordsOf({latin}, latinConfidence);
        QCOMPARE(scanvo::ocr::preferLatinReading(persianWords, latinWords, LatinRunRule{}), preferLatin);
        LatinRunRule off;
        off.namesOverMisreadLatin = false;
        QVERIFY(!scanvo::ocr::preferLatinReading(persianWords, latinWords, off));
    }

    // Over a Persian number, eng's capitals with one no Persian digit looks like are taken from 40;
    // capitals that are all digits' look-alikes, or a reading not all capitals, from 75 as before.
    void takesCapitalsUnlikeDigits_data() {
        QTest::addColumn<QString>("persian");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<float>("latinConfidence");
        QTest::addColumn<bool>("preferLatin");
        QTest::newRow("HTTP over a number") << u"۱۲۲۲۴"_s << u"HTTP"_s << 62.0f << true;
        QTest::newRow("TCP over a number") << u"۲۴"_s << u"TCP"_s << 47.0f << true;
        QTest::newRow("between guillemets") << u"«۲۳»:"_s << u"«TCP»"_s << 44.0f << true;
        QTest::newRow("under the bar") << u"۱۲۲۲۴"_s << u"HTTP"_s << 35.0f << false;
        QTest::newRow("look-alikes of digits") << u"۲۴۳۸"_s << u"YFYA"_s << 69.0f << false;
        QTest::newRow("P as the look-alike of ۹") << u"۸۶۹۹"_s << u"APA"_s << 59.0f << false;
        QTest::newRow("not all capitals") << u"۲۴"_s << u"Tce"_s << 64.0f << false;
        QTest::newRow("one digit") << u"۴"_s << u"FD"_s << 70.0f << false;
    }
    void takesCapitalsUnlikeDigits() {
        QFETCH(QString, persian);
        QFETCH(QString, latin);
        QFETCH(float, latinConfidence);
        QFETCH(bool, preferLatin);
        const std::vector<RecognisedWord> persianWords = wordsOf({persian}, 70);
        const std::vector<RecognisedWord> latinWords = wordsOf({latin}, latinConfidence);
        QCOMPARE(scanvo::ocr::preferLatinReading(persianWords, latinWords, LatinRunRule{}), preferLatin);
        LatinRunRule off;
        off.overCapitalsUnlikeDigits = 101;
        QVERIFY(!scanvo::ocr::preferLatinReading(persianWords, latinWords, off));
    }

    // Letters in the engine's order, each 10 px wide from `start` on, one step of 10 to the right
    // (the engine's boxes of a right-to-left word run leftwards; the order does not matter here).
    void splitsGluedWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QString>("persian"); // empty: no split
        QTest::addColumn<bool>("persianFirst");
        QTest::newRow("a Persian suffix after digits and bars")
            << u":۷]1(11ای"_s
            << QStringList{u":"_s, u"۷"_s, u"]"_s, u"1"_s, u"("_s, u"1"_s, u"1"_s, u"ا"_s, u"ی"_s} << u"ای"_s
            << false;
        QTest::newRow("a Persian word before digits")
            << u"است601۳0۳۲)"_s << QStringList{u"ا"_s, u"س"_s, u"ت"_s, u"6"_s, u"0"_s, u"1"_s,
                                               u"۳"_s, u"0"_s, u"۳"_s, u"۲"_s, u")"_s}
            << u"است"_s << true;
        QTest::newRow("a Persian word and a period")
            << u"است."_s << QStringList{u"ا"_s, u"س"_s, u"ت"_s, u"."_s} << QString() << false;
        QTest::newRow("one digit beside the letters")
            << u"است۵"_s << QStringList{u"ا"_s, u"س"_s, u"ت"_s, u"۵"_s} << QString() << false;
        QTest::newRow("Persian letters inside")
            << u"1ای2"_s << QStringList{u"1"_s, u"ا"_s, u"ی"_s, u"2"_s} << QString() << false;
        QTest::newRow("Persian letters at both ends")
            << u"ب12ای"_s << QStringList{u"ب"_s, u"1"_s, u"2"_s, u"ا"_s, u"ی"_s} << QString() << false;
        QTest::newRow("a Persian word alone")
            << u"کتاب"_s << QStringList{u"ک"_s, u"ت"_s, u"ا"_s, u"ب"_s} << QString() << false;
        QTest::newRow("letters that do not spell the word")
            << u"ای12"_s << QStringList{u"ای"_s, u"1"_s, u"3"_s} << QString() << false;
    }
    void splitsGluedWords() {
        QFETCH(QString, text);
        QFETCH(QStringList, letters);
        QFETCH(QString, persian);
        QFETCH(bool, persianFirst);
        std::vector<LetterBox> boxes;
        for (const QString& letter : letters)
            boxes.push_back({letter.toStdString(), 100 + 10 * static_cast<int>(boxes.size()),
                             109 + 10 * static_cast<int>(boxes.size())});
        const auto parts = scanvo::ocr::splitGluedWord(text.toStdString(), boxes);
        QCOMPARE(parts.has_value(), !persian.isEmpty());
        if (!parts)
            return;
        QCOMPARE(QString::fromStdString(parts->persian), persian);
        QCOMPARE(parts->persianFirst, persianFirst);
        // Each part's box from its own letters' boxes.
        const int persianLetters = static_cast<int>(persian.size());
        const int otherLetters = static_cast<int>(letters.size()) - persianLetters;
        const int persianStart = persianFirst ? 100 : 100 + 10 * otherLetters;
        const int otherStart = persianFirst ? 100 + 10 * persianLetters : 100;
        QCOMPARE(parts->persianLeft, persianStart);
        QCOMPARE(parts->persianRight, persianStart + 10 * persianLetters - 1);
        QCOMPARE(parts->otherLeft, otherStart);
        QCOMPARE(parts->otherRight, otherStart + 10 * otherLetters - 1);
    }

    // What eng reads in the other part's box, taken only where it has a name's shape.
    void takesGluedNames_data() {
        QTest::addColumn<QString>("latin");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<bool>("taken");
        QTest::newRow("capitals") << u"MIME"_s << 60.0f << true;
        QTest::newRow("camelCase, unsure") << u"GdkFont"_s << 35.0f << true;
        QTest::newRow("camelCase under the bar") << u"GdkFont"_s << 25.0f << false;
        QTest::newRow("a true number's misreading") << u"or,"_s << 80.0f << false;
        QTest::newRow("a small word") << u"word"_s << 90.0f << false;
        QTest::newRow("a name beside a bar") << u"MIME |"_s << 60.0f << false;
        QTest::newRow("digits") << u"1011"_s << 90.0f << false;
        QTest::newRow("nothing read") << QString() << 0.0f << false;
    }
    void takesGluedNames() {
        QFETCH(QString, latin);
        QFETCH(float, confidence);
        QFETCH(bool, taken);
        const std::vector<RecognisedWord> words =
            latin.isEmpty() ? std::vector<RecognisedWord>{} : wordsOf(latin.split(u' '), confidence);
        QCOMPARE(scanvo::ocr::takeGluedReading(words, LatinRunRule{}), taken);
        LatinRunRule off;
        off.overGluedName = 101;
        QVERIFY(!scanvo::ocr::takeGluedReading(words, off));
    }

    void tellsGluedPartsApart_data() {
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("apart");
        QTest::newRow("touching") << 0 << false;
        QTest::newRow("a fifth of the line") << 4 << false;
        QTest::newRow("a space") << 8 << true;
    }
    void tellsGluedPartsApart() {
        QFETCH(int, gap);
        QFETCH(bool, apart);
        scanvo::ocr::GluedParts parts;
        parts.otherLeft = 100;
        parts.otherRight = 150;
        parts.persianLeft = 150 + gap;
        parts.persianRight = 180;
        QCOMPARE(scanvo::ocr::gluedPartsApart(parts, 20), apart);
        // The Persian part to the left of the other.
        parts.persianLeft = 100;
        parts.persianRight = 170;
        parts.otherLeft = 170 + gap;
        parts.otherRight = 220;
        QCOMPARE(scanvo::ocr::gluedPartsApart(parts, 20), apart);
    }

    // The box the other part of a glued word is read in: its letters and a quarter of the word's
    // height (20) at each side, stopped a pixel short of the Persian letters, within the gap and
    // the page (1000 wide). The measured boxes of "بالا:OI": the parts a pixel over each other.
    void readsTheOtherPartBesideThePersianOne_data() {
        QTest::addColumn<int>("otherLeft");
        QTest::addColumn<int>("otherRight");
        QTest::addColumn<int>("persianLeft");
        QTest::addColumn<int>("persianRight");
        QTest::addColumn<int>("gapLeft");
        QTest::addColumn<int>("expectedLeft");
        QTest::addColumn<int>("expectedRight");
        QTest::newRow("the Persian part to the right") << 100 << 150 << 160 << 200 << 0 << 95 << 155;
        QTest::newRow("touching it") << 100 << 150 << 150 << 200 << 0 << 95 << 149;
        QTest::newRow("a pixel over it") << 575 << 612 << 611 << 641 << 568 << 570 << 610;
        QTest::newRow("the Persian part to the left") << 150 << 200 << 100 << 150 << 0 << 151 << 205;
        QTest::newRow("a pixel over it, to the left") << 150 << 200 << 100 << 151 << 0 << 152 << 205;
        QTest::newRow("within the gap") << 100 << 150 << 160 << 200 << 98 << 98 << 155;
        QTest::newRow("within the page") << 2 << 40 << 50 << 90 << 0 << 0 << 45;
    }
    void readsTheOtherPartBesideThePersianOne() {
        QFETCH(int, otherLeft);
        QFETCH(int, otherRight);
        QFETCH(int, persianLeft);
        QFETCH(int, persianRight);
        QFETCH(int, gapLeft);
        QFETCH(int, expectedLeft);
        QFETCH(int, expectedRight);
        scanvo::ocr::GluedParts parts;
        parts.otherLeft = otherLeft;
        parts.otherRight = otherRight;
        parts.persianLeft = persianLeft;
        parts.persianRight = persianRight;
        const scanvo::ocr::Span span = scanvo::ocr::otherPartSpan(parts, 20, {gapLeft, 1000}, 1000);
        QCOMPARE(span.left, expectedLeft);
        QCOMPARE(span.right, expectedRight);
    }

    void writesCallsAsWritten_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parentheses to the left") << u"()mmap"_s << u"mmap()"_s;
        QTest::newRow("as written already") << u"dup()"_s << u"dup()"_s;
        QTest::newRow("a word") << u"TCP"_s << u"TCP"_s;
        QTest::newRow("parentheses alone") << u"()"_s << u"()"_s;
        QTest::newRow("marks inside the parentheses") << u"(-)mmap"_s << u"(-)mmap"_s;
    }
    void writesCallsAsWritten() {
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(scanvo::ocr::callAsWritten(reading.toStdString())), expected);
    }

    // How far a run is read across the page: to its neighbours' boxes, not into them. Words as
    // "left-right" on a line from 0 to 600, the run given by its indices.
    void boundsRunByItsNeighbours_data() {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // A right-to-left line: the first word stands right.
        QTest::newRow("between two words")
            << QStringList{u"509-561"_s, u"432-498"_s, u"395-422"_s} << 1 << 2 << 423 << 508;
        QTest::newRow("at the line's left end")
            << QStringList{u"442-460"_s, u"380-430"_s} << 1 << 2 << 0 << 441;
        QTest::newRow("at the line's right end")
            << QStringList{u"380-430"_s, u"300-360"_s} << 0 << 1 << 361 << 600;
        QTest::newRow("a run of two words")
            << QStringList{u"500-560"_s, u"440-490"_s, u"380-430"_s, u"300-360"_s} << 1 << 3 << 361 << 499;
        QTest::newRow("the nearest of the words on a side")
            << QStringList{u"540-560"_s, u"500-530"_s, u"432-498"_s, u"395-422"_s, u"300-390"_s} << 2 << 3
            << 423 << 499;
        QTest::newRow("a neighbour overlapping the run lies on neither side")
            << QStringList{u"490-561"_s, u"432-498"_s, u"395-422"_s} << 1 << 2 << 423 << 600;
        QTest::newRow("neighbours touching it: never narrower than the run")
            << QStringList{u"498-561"_s, u"432-498"_s, u"380-432"_s} << 1 << 2 << 432 << 498;
    }
    void boundsRunByItsNeighbours() {
        QFETCH(QStringList, boxes);
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, left);
        QFETCH(int, right);
        std::vector<RecognisedWord> words = wordsOf(boxes, 80);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const QStringList edges = boxes[qsizetype(i)].split(u'-');
            words[i].left = edges[0].toInt();
            words[i].right = edges[1].toInt();
        }
        const scanvo::ocr::Span gap =
            scanvo::ocr::gapAround(words, {std::size_t(begin), std::size_t(end)}, 0, 600);
        QCOMPARE(gap.left, left);
        QCOMPARE(gap.right, right);
    }

    // A Latin reading of several words over one word of digits of both kinds: the one sure word of
    // letters stands in for it (the engine's box of the word reached over its Persian neighbours).
    // Readings the engine gave on the set; "word:confidence".
    void takesTheSureWordOfAWiderReading_data() {
        QTest::addColumn<QStringList>("persian");
        QTest::addColumn<QString>("latin");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("byName"); // taken as the one name among the words
        QTest::newRow("one sure word, unsure ones after it")
            << QStringList{u"566۱4۸"_s} << u"SCHEMA:95 Glut:15 WaS:0 cue:0 ret:0"_s << u"SCHEMA"_s << false;
        QTest::newRow("sure word, an unsure number after it")
            << QStringList{u"568۸1"_s} << u"SERIAL:95 bine:13 »>:1 ime:0 4.2,:38"_s << u"SERIAL"_s << false;
        QTest::newRow("no word sure enough, no name among them")
            << QStringList{u"568۸1"_s} << u"serial:60 bine:13"_s << u""_s << false;
        // Over digits where no Persian number stands, the one word with a name's shape.
        QTest::newRow("no word sure enough, one name among them")
            << QStringList{u"568۸1"_s} << u"SERIAL:60 bine:13"_s << u"SERIAL"_s << true;
        QTest::newRow("a name among unsure words over ASCII digits")
            << QStringList{u"1*061"_s} << u"POSIX:70 &:69 Senta:38 plan:32 pas:27"_s << u"POSIX"_s << true;
        QTest::newRow("an unsure name among marks")
            << QStringList{u"5611۷"_s} << u"‘SELinux:43 slae:0 @sbud:0 »>:54 Un>:5"_s << u"‘SELinux"_s
            << true;
        QTest::newRow("two names") << QStringList{u"5611۷"_s} << u"SELinux:43 GDK:50"_s << u""_s << false;
        QTest::newRow("two sure words")
            << QStringList{u"568۸1"_s} << u"SERIAL:95 PORT:90"_s << u""_s << false;
        QTest::newRow("the sure reading is digits")
            << QStringList{u"568۸1"_s} << u"5681:95 bine:13"_s << u""_s << false;
        QTest::newRow("one Latin word: the reading as it is")
            << QStringList{u"568۸1"_s} << u"SERIAL:95"_s << u""_s << false;
        QTest::newRow("a run of two words") << QStringList{u"«806]"_s, u":۸)۳11000()"_s}
                                            << u"OACTION:85 &:44 fdwrites:32"_s << u""_s << false;
        QTest::newRow("a Persian number") << QStringList{u"۱۴۰۳"_s} << u"MAY:95 bine:13"_s << u""_s << false;
        QTest::newRow("a Persian letter among the digits")
            << QStringList{u"است601۳0۳۲)"_s} << u"GdkFont:90 eus!:10"_s << u""_s << false;
    }
    void takesTheSureWordOfAWiderReading() {
        QFETCH(QStringList, persian);
        QFETCH(QString, latin);
        QFETCH(QString, expected);
        QFETCH(bool, byName);
        std::vector<RecognisedWord> latinWords;
        for (const QString& item : latin.split(u' ')) {
            const qsizetype colon = item.lastIndexOf(u':');
            RecognisedWord word;
            word.text = item.left(colon).toStdString();
            word.confidence = item.mid(colon + 1).toFloat();
            latinWords.push_back(word);
        }
        const LatinRunRule rule;
        const std::vector<RecognisedWord> sure =
            scanvo::ocr::sureLatinWords(wordsOf(persian, 60), latinWords, rule);
        QCOMPARE(textsOf(sure), expected);
        if (!sure.empty())
            QVERIFY(scanvo::ocr::preferLatinReading(wordsOf(persian, 60), sure, rule));
        LatinRunRule sureOnly;
        sureOnly.namesAmongWords = false;
        if (byName)
            QVERIFY(scanvo::ocr::sureLatinWords(wordsOf(persian, 60), latinWords, sureOnly).empty());
        LatinRunRule off;
        off.sureWordsOnly = false;
        QVERIFY(scanvo::ocr::sureLatinWords(wordsOf(persian, 60), latinWords, off).empty());
    }
};

SCANVO_TEST_MAIN(TestLatinRuns)
#include "tst_latin_runs.moc"
