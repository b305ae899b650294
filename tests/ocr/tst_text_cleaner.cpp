// Each clean-up rule on its own, on strings of the kinds the engine gives.
#include "ocr/text_cleaner.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::ocr::CleanupRules;
using scanvo::ocr::TextCleaner;

namespace {

const QString zwnj = QString(QChar(0x200C));

CleanupRules only(const QString& rule) {
    CleanupRules rules{false, false, false, false, false, false, false, false, false};
    if (rule == u"bidi")
        rules.removeBidiControls = true;
    else if (rule == u"letters")
        rules.persianLetters = true;
    else if (rule == u"digits")
        rules.persianDigits = true;
    else if (rule == u"hamza")
        rules.hehWithHamza = true;
    else if (rule == u"prefix")
        rules.zwnjAfterVerbPrefix = true;
    else if (rule == u"plural")
        rules.zwnjBeforePluralSuffix = true;
    else if (rule == u"punctuation")
        rules.persianPunctuation = true;
    else if (rule == u"all")
        rules = CleanupRules{true, true, true, true, true, true, true, true, true};
    return rules;
}

} // namespace

class TestTextCleaner : public QObject {
    Q_OBJECT

private slots:
    void appliesRule_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("bidi: marks around runs go")
            << u"bidi"_s << u"\u200Fنسخه\u200E Windows \u202Bبرنامه\u202C"_s << u"نسخه Windows برنامه"_s;
        QTest::newRow("bidi: isolates and the Arabic letter mark go")
            << u"bidi"_s << u"\u2066a\u2069 \u2067b\u2068c\u061C"_s << u"a bc"_s;
        QTest::newRow("bidi: U+200C is no bidi control")
            << u"bidi"_s << (u"می"_s + zwnj + u"شود"_s) << (u"می"_s + zwnj + u"شود"_s);

        QTest::newRow("letters: Arabic yeh, alef maksura and kaf")
            << u"letters"_s << u"تصوير كتاب مصطفى"_s << u"تصویر کتاب مصطفی"_s;
        QTest::newRow("letters: Persian letters and Latin stay")
            << u"letters"_s << u"یک Kaf"_s << u"یک Kaf"_s;

        QTest::newRow("digits: Arabic-Indic to Persian on a Persian line")
            << u"digits"_s << u"از ٩ تا ١٧"_s << u"از ۹ تا ۱۷"_s;
        QTest::newRow("digits: a Latin line keeps them")
            << u"digits"_s << u"page ٩ of 12"_s << u"page ٩ of 12"_s;
        QTest::newRow("digits: ASCII digits stay on a Persian line")
            << u"digits"_s << u"نسخه 21"_s << u"نسخه 21"_s;

        QTest::newRow("hamza: teh marbuta read for heh with hamza")
            << u"hamza"_s << u"نامة شما"_s << u"نامه\u0654 شما"_s;
        QTest::newRow("hamza: the one-letter form too") << u"hamza"_s << u"خانۀ ما"_s << u"خانه\u0654 ما"_s;

        QTest::newRow("prefix: mi apart from its verb") << u"prefix"_s << u"نتیجه را می توانید ببینید"_s
                                                        << (u"نتیجه را می"_s + zwnj + u"توانید ببینید"_s);
        QTest::newRow("prefix: nemi too") << u"prefix"_s << u"نمی تواند"_s << (u"نمی"_s + zwnj + u"تواند"_s);
        QTest::newRow("prefix: at the end of the line nothing to join")
            << u"prefix"_s << u"کتاب می"_s << u"کتاب می"_s;
        QTest::newRow("prefix: not before a Latin word or a number")
            << u"prefix"_s << u"می Windows می ۱۲"_s << u"می Windows می ۱۲"_s;
        QTest::newRow("prefix: a word that only starts with mi is no prefix")
            << u"prefix"_s << u"میز بزرگ"_s << u"میز بزرگ"_s;

        QTest::newRow("plural: ha and hay apart from the word")
            << u"plural"_s << u"کتاب ها و عکس های تازه"_s
            << (u"کتاب"_s + zwnj + u"ها و عکس"_s + zwnj + u"های تازه"_s);
        QTest::newRow("plural: at the start of the line nothing to join")
            << u"plural"_s << u"ها را"_s << u"ها را"_s;
        QTest::newRow("plural: a word starting with ha is no suffix")
            << u"plural"_s << u"این هادی است"_s << u"این هادی است"_s;
        QTest::newRow("plural: not after a Latin word") << u"plural"_s << u"PDF ها"_s << u"PDF ها"_s;

        QTest::newRow("all: every rule on one line")
            << u"all"_s << u"\u200Fمي خواهم كتاب ها را در ٢ روز بخوانم\u200E"_s
            << (u"می"_s + zwnj + u"خواهم کتاب"_s + zwnj + u"ها را در ۲ روز بخوانم"_s);
        QTest::newRow("none: text unchanged")
            << u"none"_s << u"\u200Fمي خواهم\u200E"_s << u"\u200Fمي خواهم\u200E"_s;
    }
    void appliesRule() {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const TextCleaner cleaner(only(rule));
        QCOMPARE(QString::fromStdString(cleaner.clean(input.toStdString())), expected);
    }

    // The normalisation table: every form the engine's models give, in a word, and what the
    // answer holds instead.
    void normalisesLetterForm_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Arabic yeh U+064A") << u"letters"_s << u"\u0645\u064A\u0632"_s << u"میز"_s;
        QTest::newRow("alef maksura U+0649")
            << u"letters"_s << u"\u0645\u0635\u0637\u0641\u0649"_s << u"مصطفی"_s;
        QTest::newRow("Arabic kaf U+0643") << u"letters"_s << u"\u0643\u062A\u0627\u0628"_s << u"کتاب"_s;
        QTest::newRow("heh doachashmee U+06BE") << u"letters"_s << u"\u0646\u0627\u0645\u06BE"_s << u"نامه"_s;
        QTest::newRow("heh goal U+06C1") << u"letters"_s << u"\u06C1\u0645\u0647"_s << u"همه"_s;
        QTest::newRow("ae U+06D5") << u"letters"_s << u"\u062E\u0627\u0646\u06D5"_s << u"خانه"_s;
        QTest::newRow("teh marbuta U+0629") << u"hamza"_s << u"\u0646\u0627\u0645\u0629"_s << u"نامه\u0654"_s;
        QTest::newRow("heh with yeh above U+06C0")
            << u"hamza"_s << u"\u0646\u0627\u0645\u06C0"_s << u"نامه\u0654"_s;
        QTest::newRow("heh goal with hamza U+06C2")
            << u"hamza"_s << u"\u0646\u0627\u0645\u06C2"_s << u"نامه\u0654"_s;
        QTest::newRow("dammatan on heh")
            << u"hamza"_s << u"\u0646\u0627\u0645\u0647\u064C \u0634\u0645\u0627"_s << u"نامه\u0654 شما"_s;
        // The engine's other readings of that hamza, seen on the evaluation set.
        QTest::newRow("damma on a final heh")
            << u"hamza"_s << u"\u0627\u0646\u062F\u0627\u0632\u0647\u064F \u0635\u0641\u062D\u0647"_s
            << u"اندازه\u0654 صفحه"_s;
        QTest::newRow("sukun on a final heh")
            << u"hamza"_s << u"\u0634\u062F\u0647\u0652"_s << u"شده\u0654"_s;
        QTest::newRow("hamza and a dammatan on heh")
            << u"hamza"_s << u"\u067E\u0631\u0648\u0646\u062F\u0647\u0654\u064C:"_s << u"پرونده\u0654:"_s;
        QTest::newRow("damma on a heh inside a word stays")
            << u"hamza"_s << u"\u0647\u064F\u0646\u0631"_s << u"\u0647\u064F\u0646\u0631"_s;
        QTest::newRow("damma on another final letter stays")
            << u"hamza"_s << u"\u0641\u0631\u0648\u062F\u064F"_s << u"\u0641\u0631\u0648\u062F\u064F"_s;
        QTest::newRow("dammatan elsewhere stays")
            << u"hamza"_s << u"\u0643\u062A\u0627\u0628\u064C"_s << u"\u0643\u062A\u0627\u0628\u064C"_s;
        QTest::newRow("fathatan of a Persian adverb stays") << u"all"_s << u"لطفاً"_s << u"لطفاً"_s;
        QTest::newRow("heh with hamza already Persian stays")
            << u"all"_s << u"نامه\u0654"_s << u"نامه\u0654"_s;
        QTest::newRow("Arabic-Indic digits on a Persian line")
            << u"digits"_s << u"\u0660\u0661\u0662\u0663\u0664 \u0665\u0666\u0667\u0668\u0669 روز"_s
            << u"۰۱۲۳۴ ۵۶۷۸۹ روز"_s;
        QTest::newRow("Persian digits stay") << u"digits"_s << u"۱۴۰۳ روز"_s << u"۱۴۰۳ روز"_s;
        QTest::newRow("comma after a Persian word")
            << u"punctuation"_s << u"بولیویا, چند ایالتی"_s << u"بولیویا، چند ایالتی"_s;
        QTest::newRow("semicolon and question mark")
            << u"punctuation"_s << u"نه; آیا می‌دانید?"_s
            << u"نه؛ آیا می‌دانید؟"_s;
        QTest::newRow("comma between Latin words of a Persian line stays")
            << u"punctuation"_s << u"پرونده‌های PNG, JPEG"_s
            << u"پرونده‌های PNG, JPEG"_s;
        QTest::newRow("comma of a Latin line stays")
            << u"punctuation"_s << u"Open, then read"_s << u"Open, then read"_s;
    }
    void normalisesLetterForm() {
        QFETCH(QString, rule);
        QFETCH(QString, engine);
        QFETCH(QString, expected);
        const TextCleaner cleaner(only(rule));
        QCOMPARE(QString::fromStdString(cleaner.clean(engine.toStdString())), expected);
    }

    // A word of Persian digits as written: a range the engine gives with its numbers swapped (it
    // reads left to right inside a right-to-left line), a decimal separator given as a comma.
    void putsPersianNumbersInOrder_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range") << u"۱۹۲۸-۱۵۰۰"_s << u"۱۵۰۰-۱۹۲۸"_s;
        QTest::newRow("range in brackets") << u"(۱۲۰۰-۹۰۰)"_s << u"(۹۰۰-۱۲۰۰)"_s;
        QTest::newRow("decimal comma") << u"۲,۱"_s << u"۲٫۱"_s;
        QTest::newRow("decimal comma before a colon") << u"۵,۲۵:"_s << u"۵٫۲۵:"_s;
        QTest::newRow("three digits after a comma may be thousands") << u"۱,۰۰۰"_s << u"۱,۰۰۰"_s;
        QTest::newRow("a number alone") << u"۱۴۰۳"_s << u"۱۴۰۳"_s;
        QTest::newRow("a date stays") << u"۱۴۰۳/۰۱/۱۵"_s << u"۱۴۰۳/۰۱/۱۵"_s;
        QTest::newRow("three numbers stay") << u"۱-۲-۳"_s << u"۱-۲-۳"_s;
        QTest::newRow("a sign before a number") << u"-۵"_s << u"-۵"_s;
        QTest::newRow("ASCII digits stay") << u"1500-1928"_s << u"1500-1928"_s;
        QTest::newRow("an ASCII digit beside Persian ones") << u"(1۵۰۰-۱۱۰۰)"_s << u"(1۵۰۰-۱۱۰۰)"_s;
        QTest::newRow("a Persian letter beside the digits") << u"ج۱۲-۳"_s << u"ج۱۲-۳"_s;
    }
    void putsPersianNumbersInOrder() {
        QFETCH(QString, engine);
        QFETCH(QString, expected);
        const std::u32string word = engine.toStdU32String();
        QCOMPARE(QString::fromStdU32String(TextCleaner::withPersianNumbersInOrder(word)), expected);
    }

    // A "." after a Persian word is a "،" where its box stands as high as one: shares of the line's
    // height the engine gave on the set.
    void tellsCommaFromPeriod_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<float>("dotShare");
        QTest::addColumn<bool>("comma");
        QTest::newRow("a period's dot") << u"خانه‌ها."_s << 0.11f << false;
        QTest::newRow("a period's dot, high") << u"م."_s << 0.16f << false;
        QTest::newRow("a comma") << u"قلم."_s << 0.19f << true;
        QTest::newRow("a comma's box the height of the line") << u"درون‌نگری."_s << 1.0f << true;
        QTest::newRow("after a Latin word") << u"SOCKSv4."_s << 0.2f << false;
        QTest::newRow("after a number") << u"۱۲."_s << 0.2f << false;
        QTest::newRow("a dot alone") << u"."_s << 0.2f << false;
        QTest::newRow("no dot at the end") << u"قلم،"_s << 0.2f << false;
    }
    void tellsCommaFromPeriod() {
        QFETCH(QString, word);
        QFETCH(float, dotShare);
        QFETCH(bool, comma);
        QCOMPARE(TextCleaner::isCommaReadAsPeriod(word.toStdU32String(), dotShare), comma);
    }

    // A final heh with no mark, as fas reads the "هٔ" of the ezafe, and the forms in which the other
    // models read its hamza: the reader gives the first the hamza where another model read the
    // second.
    void tellsHehWithHamza_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("plainHeh");
        QTest::addColumn<bool>("withHamza");
        QTest::addColumn<QString>("hamzaAdded");
        QTest::newRow("plain final heh") << u"صفحه"_s << true << false << u"صفحهٔ"_s;
        QTest::newRow("plain final heh before a colon") << u"پرونده:"_s << true << false << u"پروندهٔ:"_s;
        QTest::newRow("heh with hamza") << u"صفحهٔ"_s << false << true << u"صفحهٔ"_s;
        QTest::newRow("teh marbuta") << u"صفحة"_s << false << true << u"صفحة"_s;
        QTest::newRow("heh with yeh above, before a guillemet") << u"صفحۀ»"_s << false << true << u"صفحۀ»"_s;
        QTest::newRow("heh goal with hamza") << u"صفحۂ"_s << false << true << u"صفحۂ"_s;
        QTest::newRow("dammatan on heh") << u"صفحهٌ"_s << false << true << u"صفحهٌ"_s;
        QTest::newRow("damma on heh goal") << u"صفحہُ"_s << false << true << u"صفحہُ"_s;
        QTest::newRow("heh inside the word") << u"مهر"_s << false << false << u"مهر"_s;
        QTest::newRow("heh alone") << u"ه"_s << false << false << u"ه"_s;
        QTest::newRow("a mark alone") << u"ٌ"_s << false << false << u"ٌ"_s;
        QTest::newRow("another final letter") << u"کتاب"_s << false << false << u"کتاب"_s;
    }
    void tellsHehWithHamza() {
        QFETCH(QString, word);
        QFETCH(bool, plainHeh);
        QFETCH(bool, withHamza);
        QFETCH(QString, hamzaAdded);
        const std::u32string text = word.toStdU32String();
        QCOMPARE(TextCleaner::endsInPlainHeh(text), plainHeh);
        QCOMPARE(TextCleaner::endsInHehWithHamza(text), withHamza);
        QCOMPARE(QString::fromStdU32String(TextCleaner::withFinalHehHamza(text)), hamzaAdded);
    }

    // Lines are cleaned one by one: the direction of one line does not decide another's digits.
    void cleansLineByLine() {
        const TextCleaner cleaner(CleanupRules{true, true, true, true, true, true, true, true, true});
        const QString text = u"Chapter ٣\nفصل ٣\n\nمي"_s;
        QCOMPARE(QString::fromStdString(cleaner.clean(text.toStdString())), u"Chapter ٣\nفصل ۳\n\nمی"_s);
    }
};

SCANVO_TEST_MAIN(TestTextCleaner)
#include "tst_text_cleaner.moc"
