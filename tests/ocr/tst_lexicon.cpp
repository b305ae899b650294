// The word list's one correction: a word it does not know, one letter's dots misread, becomes
// the one spelling it knows. Readings the engine gave on the evaluation set's small text.
#include "ocr/lexicon.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::ocr::Lexicon;

class TestLexicon : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Lexicon> m_lexicon;
    // Without look-alike letters of other shapes: what the other models decide alone.
    std::unique_ptr<Lexicon> m_sameShapeLexicon;
    // Without the spelling known whole over parts.
    std::unique_ptr<Lexicon> m_byPartsLexicon;
    // Without stems known before a final yeh and after a negative verb's noon.
    std::unique_ptr<Lexicon> m_unaffixedLexicon;
    // With aspell-fa as a second list.
    std::unique_ptr<Lexicon> m_aspellLexicon;

private slots:
    void initTestCase() {
        m_lexicon =
            std::make_unique<Lexicon>("/usr/share/hunspell/fa_IR.aff", "/usr/share/hunspell/fa_IR.dic");
        QVERIFY(m_lexicon->ready());
        m_sameShapeLexicon = std::make_unique<Lexicon>("/usr/share/hunspell/fa_IR.aff",
                                                       "/usr/share/hunspell/fa_IR.dic", true, false);
        m_byPartsLexicon = std::make_unique<Lexicon>("/usr/share/hunspell/fa_IR.aff",
                                                     "/usr/share/hunspell/fa_IR.dic", true, true, false);
        m_unaffixedLexicon = std::make_unique<Lexicon>(
            "/usr/share/hunspell/fa_IR.aff", "/usr/share/hunspell/fa_IR.dic", true, true, true, false);
        m_aspellLexicon = std::make_unique<Lexicon>(
            "/usr/share/hunspell/fa_IR.aff", "/usr/share/hunspell/fa_IR.dic", true, true, true, true, "fa");
        QVERIFY(m_aspellLexicon->ready());
    }

    void corrects_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("noon read as teh") << u"تمایش"_s << u"نمایش"_s;
        QTest::newRow("feh read as qaf") << u"صقحه"_s << u"صفحه"_s;
        QTest::newRow("noon read as teh at the start") << u"تامعتبر"_s << u"نامعتبر"_s;
        QTest::newRow("inside guillemets and a colon") << u"«تمایش»:"_s << u"«نمایش»:"_s;
        QTest::newRow("word the list lacks") << u"نویسه"_s << u"نویسه"_s;
        QTest::newRow("known word stays") << u"پرونده"_s << u"پرونده"_s;
        QTest::newRow("both readings are words: stays") << u"تابت"_s << u"تابت"_s;
        QTest::newRow("heh with hamza is known without its hamza") << u"نامهٔ"_s << u"نامهٔ"_s;
        QTest::newRow("parts joined by ZWNJ known each") << u"نمی\u200Cشود"_s << u"نمی\u200Cشود"_s;
        QTest::newRow("plural suffix the list lacks") << u"کتاب\u200Cها"_s << u"کتاب\u200Cها"_s;
        QTest::newRow("unknown with no known neighbour stays") << u"برای"_s << u"برای"_s;
        QTest::newRow("short words stay") << u"تا"_s << u"تا"_s;
        QTest::newRow("Latin word stays") << u"PNG"_s << u"PNG"_s;
        QTest::newRow("number stays") << u"۱۴۰۳"_s << u"۱۴۰۳"_s;
        // The Arabic model's letters are looked up as Persian writes them.
        QTest::newRow("noon read as teh, with Arabic yeh")
            << u"\u062A\u0645\u0627\u064A\u0634"_s << u"نمایش"_s;
        // The hamza of a final "هٔ" read as the dot of feh: the list knows the word with heh.
        QTest::newRow("final feh for heh with hamza") << u"شدف"_s << u"شده\u0654"_s;
        QTest::newRow("final feh for heh with hamza, before a colon") << u"اندازف:"_s << u"اندازه\u0654:"_s;
        QTest::newRow("final feh of a known word stays") << u"حرف"_s << u"حرف"_s;
        // Kaf for it too, but the list lacks many real words ending in kaf: never.
        QTest::newRow("final kaf stays") << u"ترجمک"_s << u"ترجمک"_s;
    }
    void corrects() {
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(m_lexicon->corrected(reading.toStdString())), expected);
    }

    // Words the lists lack as read, with each way the lexicon knows more words and without it:
    // "stems", the list holds "پشتیبان" and "ساخته" but not "پشتیبانی" or "نساخته", known by their
    // stems; "aspell", Debian's aspell-fa holds words myspell-fa lacks ("نویسه", "فرایند"). Such
    // words read right stay and their misreadings are corrected; without it the misreadings stay.
    void knowsMoreWords_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("without");
        QTest::newRow("yeh after a noun") << u"stems"_s << u"پشتییانی"_s << u"پشتیبانی"_s << u"پشتییانی"_s;
        QTest::newRow("yeh after a noun, noon as teh")
            << u"stems"_s << u"پشتیباتی"_s << u"پشتیبانی"_s << u"پشتیباتی"_s;
        QTest::newRow("ezafe yeh after a vowel")
            << u"stems"_s << u"راهتمای"_s << u"راهنمای"_s << u"راهتمای"_s;
        QTest::newRow("negative verb") << u"stems"_s << u"تساخته"_s << u"نساخته"_s << u"تساخته"_s;
        QTest::newRow("negative verb, inside guillemets")
            << u"stems"_s << u"«تساخته»"_s << u"«نساخته»"_s << u"«تساخته»"_s;
        QTest::newRow("negative verb read right")
            << u"stems"_s << u"نتوانست"_s << u"نتوانست"_s << u"نتوانست"_s;
        QTest::newRow("second list: noon read as teh")
            << u"aspell"_s << u"تویسه"_s << u"نویسه"_s << u"تویسه"_s;
        QTest::newRow("second list: noon read as teh, inside a word")
            << u"aspell"_s << u"فرایتد"_s << u"فرایند"_s << u"فرایتد"_s;
        QTest::newRow("second list: feh read as qaf")
            << u"aspell"_s << u"قرایند"_s << u"فرایند"_s << u"قرایند"_s;
        QTest::newRow("known to neither list: stays") << u"aspell"_s << u"تقشک"_s << u"تقشک"_s << u"تقشک"_s;
    }
    void knowsMoreWords() {
        QFETCH(QString, way);
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        QFETCH(QString, without);
        const Lexicon& with = way == u"stems" ? *m_lexicon : *m_aspellLexicon;
        const Lexicon& lacking = way == u"stems" ? *m_unaffixedLexicon : *m_lexicon;
        QCOMPARE(QString::fromStdString(with.corrected(reading.toStdString())), expected);
        QCOMPARE(QString::fromStdString(lacking.corrected(reading.toStdString())), without);
    }

    void missingSecondListIsNotReady() {
        const Lexicon lexicon("/usr/share/hunspell/fa_IR.aff", "/usr/share/hunspell/fa_IR.dic", true, true,
                              true, true, "no-such-language");
        QVERIFY(!lexicon.ready());
    }

    // "ابژار": the list knows both "ابزار" and "ابرار"; the engine's other readings of the
    // third letter decide, when they hold just one of the two.
    void choosesAmongTheEnginesReadings_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("weighed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("weighed zain") << u"ابژار"_s << 2 << u"ز"_s << u"ابزار"_s;
        QTest::newRow("weighed reh") << u"ابژار"_s << 2 << u"رد"_s << u"ابرار"_s;
        QTest::newRow("weighed both: stays") << u"ابژار"_s << 2 << u"زر"_s << u"ابژار"_s;
        QTest::newRow("weighed neither: stays") << u"ابژار"_s << 2 << u"و"_s << u"ابژار"_s;
        QTest::newRow("weighed at another letter: stays") << u"ابژار"_s << 0 << u"ز"_s << u"ابژار"_s;
        QTest::newRow("no readings given: stays") << u"ابژار"_s << -1 << QString() << u"ابژار"_s;
        // One same-shape spelling known: taken whatever the engine weighed.
        QTest::newRow("one spelling known") << u"تمایش"_s << 0 << u"ب"_s << u"نمایش"_s;
        // Its readings alone never change a word: the list lacks "برای" but knows "براى".
        QTest::newRow("weighed alone: stays") << u"برای"_s << 3 << u"\u0649"_s << u"برای"_s;
        QTest::newRow("inside guillemets") << u"«ابژار»"_s << 3 << u"ز"_s << u"«ابزار»"_s;
    }
    void choosesAmongTheEnginesReadings() {
        QFETCH(QString, reading);
        QFETCH(int, letter);
        QFETCH(QString, weighed);
        QFETCH(QString, expected);
        const std::u32string text = reading.toStdU32String();
        std::vector<std::vector<std::u32string>> choices;
        if (letter >= 0) {
            choices.resize(text.size());
            for (char32_t c : weighed.toStdU32String())
                choices[static_cast<std::size_t>(letter)].push_back(std::u32string(1, c));
        }
        QCOMPARE(QString::fromStdString(m_lexicon->corrected(reading.toStdString(), choices)), expected);
    }

    // Where the list knows several same-shape spellings, or none, of a word it does not know, the
    // word read again by another model decides: "بابد" (the list knows "باید", "یابد", "تابد" and
    // "باند"), "تفییر" (one letter from "تغییر", but of another shape). `other` is that model's
    // reading; `weighed` its other readings of the third letter.
    void choosesByOtherModels_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("weighed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("several: the other read one")
            << u"بابد"_s << QStringList{u"باید"_s} << QString() << u"باید"_s;
        QTest::newRow("several: the other misread elsewhere too")
            << u"بابد"_s << QStringList{u"پاید"_s} << QString() << u"باید"_s;
        QTest::newRow("several: the other weighed one")
            << u"بابد"_s << QStringList{u"باثد"_s} << u"ی"_s << u"باید"_s;
        QTest::newRow("several: the other read none of them")
            << u"بابد"_s << QStringList{u"باثد"_s} << QString() << u"بابد"_s;
        QTest::newRow("several: the other read it as the engine did")
            << u"برای"_s << QStringList{u"برای"_s} << QString() << u"برای"_s;
        QTest::newRow("several: two others disagree")
            << u"بابد"_s << QStringList{u"باید"_s, u"تابد"_s} << QString() << u"بابد"_s;
        QTest::newRow("several: no other reading") << u"بابد"_s << QStringList{} << QString() << u"بابد"_s;
        QTest::newRow("none: the other's known reading")
            << u"تفییر"_s << QStringList{u"تغییر"_s} << QString() << u"تغییر"_s;
        QTest::newRow("none: two letters changed")
            << u"نهداد"_s << QStringList{u"تعداد"_s} << QString() << u"تعداد"_s;
        QTest::newRow("none: more letters changed")
            << u"نهداد"_s << QStringList{u"تعدیل"_s} << QString() << u"نهداد"_s;
        QTest::newRow("none: the other's reading unknown too")
            << u"تفییر"_s << QStringList{u"تفیبر"_s} << QString() << u"تفییر"_s;
        QTest::newRow("none: another length")
            << u"تفییر"_s << QStringList{u"تغییرات"_s} << QString() << u"تفییر"_s;
        QTest::newRow("inside guillemets and a colon")
            << u"«تفییر»:"_s << QStringList{u"تغییر"_s} << QString() << u"«تغییر»:"_s;
        // The Arabic model's teh marbuta for the "هٔ" the clean-up writes: known as heh.
        QTest::newRow("teh marbuta is heh with hamza")
            << u"شدة"_s << QStringList{u"شده"_s} << QString() << u"شدة"_s;
    }
    void choosesByOtherModels() {
        QFETCH(QString, reading);
        QFETCH(QStringList, others);
        QFETCH(QString, weighed);
        QFETCH(QString, expected);
        std::vector<Lexicon::OtherReading> readings;
        for (const QString& other : others) {
            Lexicon::OtherReading read{other.toStdString(), {}};
            if (!weighed.isEmpty()) {
                read.choices.resize(other.toStdU32String().size());
                read.choices[2].push_back(weighed.toStdU32String());
            }
            readings.push_back(std::move(read));
        }
        int asked = 0;
        const auto readByOthers = [&] {
            ++asked;
            return readings;
        };
        QCOMPARE(
            QString::fromStdString(m_sameShapeLexicon->corrected(reading.toStdString(), {}, readByOthers)),
            expected);
        QVERIFY(asked <= 1);
        QCOMPARE(QString::fromStdString(m_sameShapeLexicon->corrected(reading.toStdString())), reading);
    }

    // Reading a word again costs a model's time: never for a word the list knows, nor for one it
    // corrects by itself.
    void othersAskedOnlyWhenUndecided_data() {
        QTest::addColumn<QString>("reading");
        QTest::newRow("known") << u"نمایش"_s;
        QTest::newRow("one spelling known") << u"تمایش"_s;
        QTest::newRow("short") << u"تا"_s;
    }
    void othersAskedOnlyWhenUndecided() {
        QFETCH(QString, reading);
        int asked = 0;
        m_lexicon->corrected(reading.toStdString(), {}, [&] {
            ++asked;
            return std::vector<Lexicon::OtherReading>{};
        });
        QCOMPARE(asked, 0);
    }

    // Where no same-shape spelling is known and no other model decided, a letter of another shape
    // the engine confuses on small text: taken where it gives the one spelling the list knows,
    // unless another model read the word just as the engine did.
    void changesForALookAlike_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("expected");
        QTest::newRow("meem read as ain") << u"نعایش"_s << QString() << u"نمایش"_s;
        QTest::newRow("kaf read as gaf") << u"شگست"_s << QString() << u"شکست"_s;
        QTest::newRow("sad read as seen") << u"اسلی"_s << QString() << u"اصلی"_s;
        QTest::newRow("ghain read as qaf, before a colon") << u"پیقام:"_s << QString() << u"پیغام:"_s;
        QTest::newRow("the other model read it alike") << u"نعایش"_s << u"نعایش"_s << u"نعایش"_s;
        QTest::newRow("the other model read another unknown word") << u"نعایش"_s << u"تعایش"_s << u"نمایش"_s;
    }
    void changesForALookAlike() {
        QFETCH(QString, reading);
        QFETCH(QString, other);
        QFETCH(QString, expected);
        const auto readByOthers = [&] {
            std::vector<Lexicon::OtherReading> readings;
            if (!other.isEmpty())
                readings.push_back({other.toStdString(), {}});
            return readings;
        };
        QCOMPARE(QString::fromStdString(m_lexicon->corrected(reading.toStdString(), {}, readByOthers)),
                 expected);
        QCOMPARE(
            QString::fromStdString(m_sameShapeLexicon->corrected(reading.toStdString(), {}, readByOthers)),
            reading);
    }

    // A word the list knows only part by part takes the one same-shape spelling it knows whole:
    // "تمی" is a word, so "تمی‌توان" was taken as known.
    void takesTheWholeSpellingOverParts_data() {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("noon read as teh") << u"تمی‌توان"_s << u"نمی‌توان"_s;
        // "نمی‌شود" is known whole as the negative of "می‌شود" (knowsStems).
        QTest::newRow("noon read as teh, known whole by its stem")
            << u"تمی‌شود"_s << u"نمی‌شود"_s;
        QTest::newRow("no spelling known whole: stays") << u"کتاب‌ها"_s << u"کتاب‌ها"_s;
        QTest::newRow("right, known by parts: stays") << u"نمی‌شود"_s << u"نمی‌شود"_s;
        QTest::newRow("known whole: stays") << u"نمی‌توان"_s << u"نمی‌توان"_s;
    }
    void takesTheWholeSpellingOverParts() {
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(m_lexicon->corrected(reading.toStdString())), expected);
        const Lexicon byParts("/usr/share/hunspell/fa_IR.aff", "/usr/share/hunspell/fa_IR.dic", true, true,
                              false);
        QCOMPARE(QString::fromStdString(byParts.corrected(reading.toStdString())), reading);
    }

    void missingListIsNotReady() {
        const Lexicon missing("/no/such.aff", "/no/such.dic");
        QVERIFY(!missing.ready());
        QCOMPARE(missing.corrected("تمایش"), std::string("تمایش"));
    }
};

SCANVO_TEST_MAIN(TestLexicon)
#include "tst_lexicon.moc"
