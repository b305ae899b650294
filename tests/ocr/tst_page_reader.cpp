// The plain and full reader on the committed pages, and the pictures it must refuse.
#include "eval/char_error_rate.h"
#include "ocr/page_reader.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using scanvo::ocr::PageReader;
using scanvo::ocr::PageText;
using scanvo::ocr::ReaderOptions;

namespace {

// The typefaces lines are drawn in here (Debian's packages, which scripts/setup installs).
const QString sans = u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s;
const QString naskh = u"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"_s;
const QString dejavu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
const QString freeFarsi = u"/usr/share/fonts/truetype/freefarsi/FreeFarsi.ttf"_s;
const QString nazli = u"/usr/share/fonts/truetype/farsiweb/nazli.ttf"_s;

} // namespace

class TestPageReader : public QObject {
    Q_OBJECT

private:
    static QByteArray readFixture(const QString& name) {
        QFile file(scanvo::test::fixture(u"ocr/"_s + name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(name));
        return file.readAll();
    }
    static PageText readBytes(PageReader& reader, const QByteArray& bytes) {
        return reader.read(reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    }
    static QByteArray encoded(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // Light falling off across the picture and sensor noise, nothing else: evening the light
    // must not turn the noise into letters.
    static QImage blankPhotograph() {
        QImage image(900, 700, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double light = 235.0 - 110.0 * (x + y) / double(image.width() + image.height());
                const int v = std::clamp(int(light + (random.generateDouble() - 0.5) * 60.0), 0, 255);
                image.setPixel(x, y, qRgb(v, v, v - v / 20));
            }
        }
        return image;
    }

    // One line drawn by Qt as an interface draws it, white around it; kept under the build
    // folder's screenshots for a person to look at.
    static QByteArray linePicture(const QString& name, const QString& line, const QString& fontFile,
                                  int pixelSize) {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (id < 0)
            qFatal("missing typeface %s", qPrintable(fontFile));
        QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        QImage image(metrics.horizontalAdvance(line) + 4 * pixelSize, 4 * pixelSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(QColor(25, 25, 25));
            painter.setLayoutDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            painter.drawText(image.rect(), Qt::AlignCenter, line);
        }
        QDir().mkpath(scanvo::test::screenshotDir() + u"/ocr"_s);
        image.save(scanvo::test::screenshotDir() + u"/ocr/"_s + name + u".png"_s);
        return encoded(image, "PNG");
    }

    std::unique_ptr<PageReader> m_reader;
    std::unique_ptr<PageReader> m_plainReader;
    // The defaults without the vote among scales and the painted corners of a turn, which change
    // much of what the rules before them do on photographs: what those rules do is seen with
    // them off.
    std::unique_ptr<PageReader> m_unvotedReader;

private slots:
    void initTestCase() {
        m_reader = std::make_unique<PageReader>(ReaderOptions{});
        QVERIFY2(m_reader->ready(), m_reader->loadError().c_str());
        m_plainReader = std::make_unique<PageReader>(ReaderOptions::plain());
        QVERIFY2(m_plainReader->ready(), m_plainReader->loadError().c_str());
        ReaderOptions unvoted;
        unvoted.voteLines = false;
        unvoted.preparation.fillTurnedCorners = false;
        m_unvotedReader = std::make_unique<PageReader>(unvoted);
        QVERIFY2(m_unvotedReader->ready(), m_unvotedReader->loadError().c_str());
    }

    // Bounds are the error rates measured on these pages with room to spare (the full reader
    // read seven of them with at most 1.2 % errors and the smallest print with 2.6 %; the plain
    // one sans-mixed with 11.9 %). A rise past a bound is a fault in recognition, not noise:
    // the engine is deterministic.
    void readsCommittedPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<double>("maxErrorRate");
        QTest::newRow("clean small Naskh") << u"clean-naskh"_s << false << 0.03;
        QTest::newRow("Sans with Latin lines and a mixed line") << u"sans-mixed"_s << false << 0.03;
        QTest::newRow("small DejaVu, a line the layout drops") << u"small-dejavu"_s << false << 0.03;
        QTest::newRow("tiny Naskh") << u"tiny-naskh"_s << false << 0.05;
        QTest::newRow("spaces where U+200C is standard") << u"spaced-sans"_s << false << 0.03;
        QTest::newRow("photographed DejaVu") << u"photo-dejavu"_s << false << 0.03;
        QTest::newRow("photographed Naskh tilted 3.5 degrees") << u"photo-naskh"_s << false << 0.03;
        QTest::newRow("photographed Sans with heh-hamza") << u"photo-sans"_s << false << 0.03;
        QTest::newRow("plain reader, Sans") << u"sans-mixed"_s << true << 0.16;
    }
    void readsCommittedPage() {
        QFETCH(QString, page);
        QFETCH(bool, plain);
        QFETCH(double, maxErrorRate);
        PageReader& reader = plain ? *m_plainReader : *m_reader;
        const PageText result = readBytes(reader, readFixture(page + u".png"_s));
        QVERIFY2(result.ok, result.error.c_str());
        QVERIFY(result.error.empty());
        const QByteArray truth = readFixture(page + u".txt"_s);
        const double rate = scanvo::ocr::eval::charErrorRate(truth.toStdString(), result.text);
        qInfo("%s: character error rate %.3f", qPrintable(page), rate);
        const QString text = QString::fromStdString(result.text);
        QVERIFY2(rate <= maxErrorRate,
                 qPrintable(u"error rate %1 over %2:\n"_s.arg(rate).arg(maxErrorRate) + text));
        if (!plain) {
            static const QRegularExpression bidiControl(u"[\u200E\u200F\u061C\u202A-\u202E\u2066-\u2069]"_s);
            QVERIFY2(!text.contains(bidiControl), qPrintable(text));
        }

        // The lines are the text's lines, each with the confidence it was kept at.
        QStringList lineTexts;
        for (const scanvo::ocr::PageLine& line : result.lines) {
            lineTexts << QString::fromStdString(line.text);
            if (plain) {
                QCOMPARE(line.confidence, -1.0f);
            } else {
                QVERIFY2(line.confidence >= ReaderOptions{}.minLineConfidence && line.confidence <= 100.0f,
                         qPrintable(u"%1: %2"_s.arg(line.confidence).arg(lineTexts.last())));
            }
        }
        QCOMPARE(lineTexts.join(u'\n'), text);
    }

    // Latin words inside Persian lines come out as Latin words, never as digits; numbers stay
    // numbers, in Persian digits where the line is Persian. The words each line must hold, and
    // digits it must not (what the Persian model makes of the Latin words).
    void readsLatinWordsAndNumbers_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QStringList>("expectedWords");
        QTest::newRow("latin-file-types")
            << u"تصویر TIFF و PNM باز نشد"_s << sans << 15 << QStringList{u"TIFF و PNM"_s};
        QTest::newRow("latin-with-number")
            << u"بیت بر کانال PNG تبدیل‌شده، ۸ نیست."_s << naskh << 16
            << QStringList{u"PNG"_s, u"۸"_s};
        QTest::newRow("latin-two-words")
            << u"خطای غیرمنتظرهٔ D-BUS در BSD رخ داد"_s << dejavu << 14 << QStringList{u"D-BUS"_s, u"BSD"_s};
        QTest::newRow("digits-arabic-indic-to-persian")
            << u"از ٩ تا ١٧ روز"_s << sans << 16 << QStringList{u"۹"_s, u"۱۷"_s};
        // A Latin word between guillemets: the Persian model reads it as digits (the guillemets
        // as "]]" or "۰" at times), the Latin model the guillemet "«" as "a" and is unsure of the
        // word beside it. Without the guillemets left out of its box: "«2]]", "«Cores)", "«۲۳»".
        QTest::newRow("latin-in-guillemets")
            << u"روکش روی چاپگر «ID» باز است."_s << naskh << 12 << QStringList{u"«ID»"_s};
        QTest::newRow("latin-in-guillemets-small")
            << u"«Core» نوع خصیصه‌ای نامعتبر است"_s << naskh << 11
            << QStringList{u"«Core»"_s};
        QTest::newRow("latin-in-guillemets-as-number")
            << u"خطا در تنظیم کردن صفت گستردهٔ «TCP»: کارگزار"_s << naskh << 13 << QStringList{u"«TCP»"_s};
        // A name glued to a Persian word by a colon, its box and the Persian letters' a pixel over
        // each other: the name's part was read in the wrong place (nothing), and came out as
        // "01" or "1©"; eng reads it "Ol", a name once its l is an I.
        QTest::newRow("latin-glued-after-colon")
            << u"بالا:OI تصدی"_s << naskh << 13 << QStringList{u"بالا"_s, u"OI"_s};
        QTest::newRow("latin-glued-after-colon-larger")
            << u"بالا:OI تصدی"_s << naskh << 14 << QStringList{u"بالا"_s, u"OI"_s};
        QTest::newRow("digits-persian-stay")
            << u"برای ورود کد ۱۴۰۳ را بزنید"_s << sans << 16 << QStringList{u"۱۴۰۳"_s};
        QTest::newRow("digits-latin-line-keeps-ascii")
            << u"Version 21 is ready"_s << sans << 15 << QStringList{u"21"_s};
    }
    void readsLatinWordsAndNumbers() {
        QFETCH(QString, line);
        QFETCH(QString, fontFile);
        QFETCH(int, pixelSize);
        QFETCH(QStringList, expectedWords);
        const PageText result = readBytes(
            *m_reader, linePicture(QString::fromUtf8(QTest::currentDataTag()), line, fontFile, pixelSize));
        QVERIFY2(result.ok, result.error.c_str());
        // The engine now and then breaks the one line in two: the words and their order count here.
        const QString text = QString::fromStdString(result.text).simplified();
        for (const QString& expected : expectedWords)
            QVERIFY2(text.contains(expected), qPrintable(text));
        // Every digit of the answer belongs to a number of the line.
        static const QRegularExpression number(u"[0-9\u0660-\u0669\u06F0-\u06F9]+"_s);
        auto found = number.globalMatch(text);
        while (found.hasNext()) {
            const QString digits = found.next().captured(0);
            QVERIFY2(line.contains(digits) || expectedWords.contains(digits), qPrintable(text));
        }
    }

    // Forms the engine gives for the Persian ones, seen on the evaluation set (the hamza of the
    // ezafe as teh marbuta, Arabic yeh). Without the normalisation table the answer holds the
    // engine's form; with it, the Persian one.
    void normalisesWhatTheEngineGives_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("expected");
        // The engine's readings at these sizes: "گونة" (teh marbuta), "زمينة" (Arabic yeh too).
        QTest::newRow("norm-teh-marbuta")
            << u"بار کردن افزایشی گونهٔ تصویری پشتیبانی نمی‌شود"_s
            << sans << 11 << u"گونهٔ"_s;
        QTest::newRow("norm-arabic-yeh-and-teh-marbuta")
            << u"نمایش زمینهٔ متنی مکان گزینشگر پرونده"_s << naskh << 12 << u"زمینهٔ"_s;
    }
    void normalisesWhatTheEngineGives() {
        QFETCH(QString, line);
        QFETCH(QString, fontFile);
        QFETCH(int, pixelSize);
        QFETCH(QString, expected);
        const QByteArray picture =
            linePicture(QString::fromUtf8(QTest::currentDataTag()), line, fontFile, pixelSize);
        ReaderOptions withoutTable;
        withoutTable.cleanup.hehWithHamza = false;
        withoutTable.cleanup.persianLetters = false;
        PageReader rawReader(withoutTable);
        const QString raw = QString::fromStdString(readBytes(rawReader, picture).text);
        const QString text = QString::fromStdString(readBytes(*m_reader, picture).text);
        QVERIFY2(!raw.contains(expected), qPrintable(raw));
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // Pictures where the engine turns a Latin word into one digit, puts a range's numbers the wrong
    // way round, reads "،" as ".", misreads a letter the other model reads right or one of another
    // shape, or loses the hamza of "هٔ": without the rule the answer lacks the words as written, with it
    // the answer holds them, and every digit of it belongs to a number of the line.
    void rulesMendWhatTheEngineGives_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        // The engine's readings without the rules: "۴" for "PCRE", "\"۲" for "PNM", "۲" for "X",
        // "۷" for "Y", "50015۷5" for "SOCKSv5" and "0۲۴8" for "UTF8" (the Latin model unsure of
        // them), "(۱۵۰۰-۱۱۰۰)", "قلم. مثلا ترافیک. تیتر." (the line's last period stays).
        QTest::newRow("wide-digit-pcre")
            << u"کتابخانه PCRE بدون پشتیبانی کامپایل شده است"_s << naskh << 13 << u"width"_s << u"PCRE"_s;
        QTest::newRow("wide-digit-pnm")
            << u"مقدار حداکثر رنگ در پرونده‌ی PNM خیلی بزرگ است"_s
            << freeFarsi << 13 << u"width"_s << u"PNM"_s;
        QTest::newRow("lone-letter-x") << u"موقعیت X ابزارک فرزند"_s << sans << 12 << u"lone"_s << u"X"_s;
        QTest::newRow("lone-letter-y") << u"حداقل مقدار ممکن برای Y"_s << sans << 12 << u"lone"_s << u"Y"_s;
        QTest::newRow("digits-of-both-kinds-socks")
            << u"نام‌کاربری یا گذرواژه برای پروتکل SOCKSv5 بسیار بزرگ است."_s
            << naskh << 11 << u"digits"_s << u"SOCKSv5"_s;
        QTest::newRow("digits-of-both-kinds-utf8")
            << u"خطا در خواندن پروندهٔ «بدون»: UTF8"_s << sans << 12 << u"digits"_s << u"UTF8"_s;
        // "۷۲" for "Y", "96۵" for "%" (the Latin model sure of its one shape), "۵م" for "pid".
        QTest::newRow("one-shape-y") << u"حداکثر مقدار ممکن برای Y"_s << freeFarsi << 12 << u"shape"_s
                                     << u"Y"_s;
        QTest::newRow("one-shape-percent")
            << u"کدگذاری % نامعتبر در نشانی"_s << sans << 13 << u"shape"_s << u"کدگذاری % نامعتبر"_s;
        QTest::newRow("glued-digits-pid")
            << u"خواندن دادهٔ کافی از لولهٔ pid فرزند شکست خورد"_s << sans << 15 << u"glued"_s << u"pid"_s;
        QTest::newRow("range-in-order")
            << u"انگلیسی میانه (۱۱۰۰-۱۵۰۰)"_s << naskh << 13 << u"order"_s << u"(۱۱۰۰-۱۵۰۰)"_s;
        // "تاتوان" (the list knows "ناتوان" and "تاتوان"'s other same-shape spellings) and "تودرئو"
        // (a letter of another shape): the Arabic model reads "ناتوان", "تودرتو".
        QTest::newRow("other-model-same-shape")
            << u"ناتوان در دریافت خطای درانتظار:"_s << sans << 13 << u"others"_s << u"ناتوان"_s;
        QTest::newRow("other-model-known-reading")
            << u"شکست در گستراندن خط «تودرتو» با نشانی «Od»"_s << naskh << 12 << u"others"_s << u"«تودرتو»"_s;
        // fas reads "شناسه", "صفحه"; the Arabic model "شناسة", "صفحة".
        QTest::newRow("other-model-hamza") << u"شناسهٔ سازنده"_s << sans << 13 << u"hamza"_s << u"شناسهٔ"_s;
        QTest::newRow("other-model-hamza-second-word")
            << u"اندازهٔ صفحهٔ تنظیم"_s << sans << 12 << u"hamza"_s << u"اندازهٔ صفحهٔ"_s;
        // fas reads "شگست در تگرار": gaf for kaf twice, which no same-shape letter mends.
        QTest::newRow("look-alike-letter")
            << u"شکست در تکرار شرح‌دهندهٔ پرونده برای فرایند فرزند (OI)"_s
            << freeFarsi << 11 << u"alike"_s << u"شکست در تکرار"_s;
        // fas reads "یشتیبانی تمی‌شود" and "بدارد"; the lists hold "می‌شود" and
        // "دارد", not the negative verbs, and myspell-fa holds "پشتیبان", not "پشتیبانی".
        QTest::newRow("stem-before-yeh")
            << u"تنظیم کردن مشخصه پرچم پشتیبانی نمی‌شود"_s << sans << 12
            << u"stems"_s << u"پشتیبانی نمی‌شود"_s;
        QTest::newRow("stem-after-noon")
            << u"هیچ شمایی چون «رمزنگاری» وجود ندارد"_s << naskh << 12 << u"stems"_s << u"وجود ندارد"_s;
        // eng reads the I of "IOBuffer" as a one or a small l ("1OBuffer", "lOBuffer"), the name's
        // shape lost: over fas's "101301707" not sure enough of it, elsewhere taken as it reads.
        QTest::newRow("capital-i-before-capitals-nazli")
            << u"نمی‌توان برای داده‌های IOBuffer حافظه تخصیص داد"_s
            << nazli << 12 << u"leading"_s << u"IOBuffer"_s;
        QTest::newRow("capital-i-before-capitals-dejavu")
            << u"نمی‌توان برای داده‌های IOBuffer حافظه تخصیص داد"_s
            << dejavu << 14 << u"leading"_s << u"IOBuffer"_s;
        QTest::newRow("capital-i-before-capitals-sans")
            << u"نمی‌توان داده‌های IOBuffer را بازتخصیص کرد"_s << sans << 14
            << u"leading"_s << u"IOBuffer"_s;
        // fas reads ":16" for "RC", and eng "Rc", sure of it under the bar of 60 over ASCII digits.
        QTest::newRow("letters-over-ascii-digits")
            << u"نام پرونده‌ی RC تم برای بار کردن"_s << freeFarsi << 12 << u"ascii"_s
            << u"پرونده‌ی Rc تم"_s;
        QTest::newRow("comma-by-height") << u"نام خانواده قلم، مثلا ترافیک، تیتر، نازنین"_s << sans << 14
                                         << u"comma"_s << u"قلم، مثلا ترافیک، تیتر، نازنین"_s;
        QTest::newRow("comma-by-height-last-period-stays")
            << u"شیء نامعتبر، مقدار دهی اولیه نشد."_s << sans << 13 << u"comma"_s
            << u"نامعتبر، مقدار دهی اولیه نشد."_s;
    }
    void rulesMendWhatTheEngineGives() {
        QFETCH(QString, line);
        QFETCH(QString, fontFile);
        QFETCH(int, pixelSize);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        const QByteArray picture =
            linePicture(QString::fromUtf8(QTest::currentDataTag()), line, fontFile, pixelSize);
        ReaderOptions withoutRule;
        if (rule == u"width")
            withoutRule.latinRule.maxOneDigitWidth = 0;
        else if (rule == u"lone")
            withoutRule.latinRule.loneLetters = false;
        else if (rule == u"digits") {
            withoutRule.latinRule.overLatinDigits = 101;
            // "SOCKSv5" and "UTF8" have a name's shape over ASCII digits: the names' bar takes them too.
            withoutRule.latinRule.overWordShaped = 101;
        } else if (rule == u"comma")
            withoutRule.cleanup.persianCommaByHeight = false;
        else if (rule == u"shape")
            withoutRule.latinRule.oneShape = false;
        else if (rule == u"glued")
            withoutRule.latinRule.gluedDigits = false;
        else if (rule == u"others")
            withoutRule.otherModelChoices = false;
        else if (rule == u"hamza")
            withoutRule.otherModelHamza = false;
        else if (rule == u"alike")
            withoutRule.lookAlikeLetters = false;
        else if (rule == u"stems")
            withoutRule.affixedWords = false;
        else if (rule == u"ascii")
            withoutRule.latinRule.overAsciiNumber = 60;
        else if (rule == u"leading")
            withoutRule.latinRule.capitalIBeforeCapitals = false;
        else
            withoutRule.cleanup.persianNumberOrder = false;
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, picture).text);
        QVERIFY2(!before.contains(expected), qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_reader, picture).text);
        QVERIFY2(after.contains(expected), qPrintable(after));
        static const QRegularExpression number(u"[0-9\u0660-\u0669\u06F0-\u06F9]+"_s);
        auto found = number.globalMatch(after);
        while (found.hasNext())
            QVERIFY2(line.contains(found.next().captured(0)), qPrintable(after));
    }

    // The picture where the reader without the Latin-run rule turns "BSD" into "850": with the
    // rule, the Latin word.
    void latinRunRuleMendsDigitsForLetters() {
        const QString line = u"خطای غیرمنتظرهٔ D-BUS در BSD رخ داد"_s;
        const QByteArray picture = linePicture(u"latin-two-words"_s, line, dejavu, 14);
        ReaderOptions withoutRule;
        withoutRule.latinRuns = false;
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, picture).text);
        static const QRegularExpression digits(u"[0-9\u06F0-\u06F9]"_s);
        QVERIFY2(!before.contains(u"BSD"_s) && before.contains(digits), qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_reader, picture).text);
        QVERIFY2(after.contains(u"BSD"_s) && !after.contains(digits), qPrintable(after));
    }

    // A blurred phone picture of 13 px text (from the evaluation set's learning part): at the
    // measured scale the engine is unsure and misreads a tenth of it; prepared again, it reads it.
    void readsUnsurePhotographAgain() {
        const QByteArray photo = readFixture(u"photo-blurred-dejavu.jpg"_s);
        const std::string truth = readFixture(u"photo-blurred-dejavu.txt"_s).toStdString();
        ReaderOptions once;
        once.retryUnsurePages = false;
        once.voteLines = false;
        once.preparation.fillTurnedCorners = false;
        PageReader onceReader(once);
        const PageText first = readBytes(onceReader, photo);
        const double firstRate = scanvo::ocr::eval::charErrorRate(truth, first.text);
        const PageText again = readBytes(*m_unvotedReader, photo);
        const double againRate = scanvo::ocr::eval::charErrorRate(truth, again.text);
        qInfo("read once %.3f, read again %.3f", firstRate, againRate);
        QVERIFY2(firstRate > 0.08, first.text.c_str());
        QVERIFY2(againRate <= 0.05, again.text.c_str());
    }

    // A phone picture of 15 px DejaVu tilted 2.9 degrees, with perspective (from the evaluation
    // set's learning part): the tilt search is sure of it by a ratio of 1-3, which a bar of 3
    // took for no tilt, and the engine misread whole lines of it.
    void straightensPhotographWithPerspective() {
        const QByteArray photo = readFixture(u"photo-tilted-dejavu.jpg"_s);
        const std::string truth = readFixture(u"photo-tilted-dejavu.txt"_s).toStdString();
        ReaderOptions surerTilt;
        surerTilt.preparation.minSkewConfidence = 3;
        surerTilt.voteLines = false;
        surerTilt.preparation.fillTurnedCorners = false;
        PageReader surerTiltReader(surerTilt);
        const PageText unturned = readBytes(surerTiltReader, photo);
        const PageText straightened = readBytes(*m_unvotedReader, photo);
        const double unturnedRate = scanvo::ocr::eval::charErrorRate(truth, unturned.text);
        const double rate = scanvo::ocr::eval::charErrorRate(truth, straightened.text);
        qInfo("left tilted %.3f, straightened %.3f", unturnedRate, rate);
        QVERIFY2(unturnedRate > 0.06, unturned.text.c_str());
        QVERIFY2(rate <= 0.03, straightened.text.c_str());
    }

    // Pictures of one line with room around them, as a capture of a line of the screen is: the
    // layout takes words for blocks of their own (a dot, a word dropped between them), and each
    // read again with the room around it took in its neighbours' letters (12 px Naskh came out as
    // five lines of pieces, "هیچ شمایی چون "ره", "مایی چون", ...). Read again as one line, the
    // line; the typefaces and sizes where the pieces came out so.
    void readsOneSmallLineWhole_data() {
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("Naskh 12") << naskh << 12;
        QTest::newRow("Naskh 14, a lone dot among the pieces") << naskh << 14;
        QTest::newRow("Sans 13, a word the layout dropped") << sans << 13;
        QTest::newRow("Sans 16") << sans << 16;
        QTest::newRow("FreeFarsi 11") << freeFarsi << 11;
    }
    void readsOneSmallLineWhole() {
        QFETCH(QString, fontFile);
        QFETCH(int, pixelSize);
        const QString line = u"هیچ شمایی چون «رمزنگاری» وجود ندارد"_s;
        const QByteArray picture = linePicture(QString::fromUtf8(QTest::currentDataTag()).section(u',', 0, 0),
                                               line, fontFile, pixelSize);
        ReaderOptions withoutRule;
        withoutRule.joinLinePieces = false;
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, picture).text);
        QVERIFY2(before.contains(u'\n'), qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_reader, picture).text);
        QVERIFY2(!after.contains(u'\n'), qPrintable(after));
        QVERIFY2(scanvo::ocr::eval::charErrorRate(line.toStdString(), after.toStdString()) <= 0.05,
                 qPrintable(after));
    }

    // A phone picture of mixed lines in 11 px DejaVu Sans (from the evaluation set's learning
    // part): the engine's boxes of "SCHEMA", read by the Persian model as digits of both kinds,
    // reach over the Persian words beside it, which the Latin model reads as unsure Latin words
    // after a sure "SCHEMA". Without the rule both stay digits; with it, the word.
    void takesTheSureLatinWordOfAWideBox() {
        const QByteArray photo = readFixture(u"photo-mixed-dejavu.jpg"_s);
        ReaderOptions withoutRule;
        withoutRule.latinRule.sureWordsOnly = false;
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, photo).text);
        QVERIFY2(before.count(u"SCHEMA"_s) == 0, qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_reader, photo).text);
        QVERIFY2(after.count(u"SCHEMA"_s) == 2, qPrintable(after));
        // The Persian words the box reached over stay as read, and no digit is left of the word.
        QVERIFY2(after.contains(u"فهرست کردن فرزندان SCHEMA\n"_s), qPrintable(after));
        QVERIFY2(after.contains(u"لیست کلیدها درون SCHEMA\n"_s), qPrintable(after));
    }

    // Pictures of the evaluation set's learning part where a Latin word comes out as digits without
    // one rule: "SOCKSv5" on a phone picture of 11 px DejaVu Sans, where the Latin model finds no
    // line in the run's box ("50۷5۷5"); "MIME" on a phone picture of a screen in 12 px Vazirmatn,
    // where the padding of the run's box reaches into its neighbour, read as "|" beside an unsure
    // "MIME" ("۸۸۱۸۸۶"); the English line of a page in 13 px DejaVu Sans, which the Persian model
    // read surely as digits ("۵6 1۱۱ 5126 ۴۵۳۴"). Without the rule the words are missing and the
    // answer holds a number the picture does not; with it, the words, and no such number.
    void readsLatinWordsTheRulesMend_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no line found in the box")
            << u"photo-mixed-dejavu.jpg"_s << u"raw"_s << u"شیوه\u200Cنامهٔ SOCKSv"_s;
        QTest::newRow("the box within its gaps")
            << u"photo-screen-vazirmatn.jpg"_s << u"gaps"_s << u"برای واسط MIME در سمت"_s;
        QTest::newRow("a Latin line read as digits")
            << u"page-english-dejavu.png"_s << u"line"_s << u"\nFont size in points\n"_s;
    }
    void readsLatinWordsTheRulesMend() {
        QFETCH(QString, picture);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        const QByteArray bytes = readFixture(picture);
        const QString name = picture.left(picture.lastIndexOf(u'.'));
        const QString truth = QString::fromUtf8(readFixture(name + u".txt"_s));
        ReaderOptions withoutRule;
        withoutRule.voteLines = false;
        withoutRule.preparation.fillTurnedCorners = false;
        if (rule == u"raw")
            withoutRule.latinRule.rawLineRetry = false;
        else if (rule == u"gaps")
            withoutRule.latinRule.withinGaps = false;
        else
            withoutRule.latinRule.digitLines = false;
        static const QRegularExpression number(u"[0-9\u0660-\u0669\u06F0-\u06F9]+"_s);
        auto inventsNumber = [&](const QString& text) {
            auto found = number.globalMatch(text);
            while (found.hasNext()) {
                if (!truth.contains(found.next().captured(0)))
                    return true;
            }
            return false;
        };
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, bytes).text);
        QVERIFY2(!before.contains(expected) && inventsNumber(before), qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_unvotedReader, bytes).text);
        QVERIFY2(after.contains(expected) && !inventsNumber(after), qPrintable(after));
    }

    // Names in Latin text where the Persian model read digits that no Persian number is written
    // as (pictures of the evaluation set's larger learning part): "mmap()" read as "۲۳۲۲۲۵۳()",
    // which eng reads as "()mmap" at 60, under the bar over Persian digits; and a call eng reads
    // with its parentheses to its left, as the right-to-left line shows them; and "MIME" glued to
    // the suffix "ای", read as ":۷]1(11ای", whose part before the Persian letters eng reads alone;
    // "GIcon" read as "1008", which eng reads as the capitalised word "Glcon"; and "TCP" read as
    // the Persian number "۲", which eng reads right at a confidence under the bar over Persian digits;
    // and a Persian line ending in "INVALID" that eng, reading it again whole, made Latin words and
    // digits of; and marks between names and the Persian words beside them, which eng reads where
    // the right-to-left line shows them, at the name's other end; and a line laid out left to
    // right, by its first letter, that came out with its first word at its end.
    void readsNamesTheRulesMend_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("misread");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a name where no Persian number fits")
            << u"mixed-call-naskh.png"_s << u"names"_s << u"۲۳۲۲۲۵۳()"_s << u"mmap() شکست خورد"_s;
        QTest::newRow("a call written as a call")
            << u"screen-call-naskh.png"_s << u"calls"_s << u"()dup"_s << u"شکست در dup() در"_s;
        QTest::newRow("a name glued to Persian letters")
            << u"screen-glued-nazli.png"_s << u"glued"_s << u":۷]1(11ای"_s << u"گونهٔ MIMEای در"_s;
        QTest::newRow("a capitalised word where no Persian number fits")
            << u"screen-capitalised-nazli.png"_s << u"capitalised"_s << u"واسط 1008 را"_s
            << u"واسط Glcon را"_s;
        QTest::newRow("a name over a misread Latin word with a Persian letter")
            << u"mixed-emblem-nazli.png"_s << u"misread"_s << u"١٥٣ء1٥٣٤"_s << u"رمزنگاری GEmblemlcon را"_s;
        QTest::newRow("capitals unlike any digit over a Persian number")
            << u"photo-capitals-notosans.jpg"_s << u"capitals"_s << u"خطا: ۲ یک"_s << u"خطا: TCP یک"_s;
        QTest::newRow("a bracket before a name, read at its other end")
            << u"mixed-brackets-naskh.png"_s << u"marks"_s << u"uint32)"_s << u"نامعتبر (uint32 مورد"_s;
        QTest::newRow("a period before a name and a bracket after it")
            << u"mixed-brackets-naskh.png"_s << u"marks"_s << u"(desktop."_s << u"پرونده .desktop)"_s;
        QTest::newRow("a quoted name's opening guillemet at the end of its run")
            << u"mixed-quoted-end-freefarsi.png"_s << u"marks"_s << u"UTF8»"_s << u"قفل «STARTER»: UTF8\n"_s;
        QTest::newRow("a period eng's box left out, kept from the Persian reading")
            << u"mixed-quoted-end-freefarsi.png"_s << u"endmarks"_s << u"پیشکار SOCKSv5\n"_s
            << u"پیشکار SOCKSv5.\n"_s;
        QTest::newRow("a line starting with a Latin word, laid out left to right")
            << u"mixed-left-to-right-freefarsi.png"_s << u"alignment"_s << u"یک مسیر منبع PATH"_s
            << u"PATH یک مسیر منبع"_s;
        QTest::newRow("a Persian line that looks Latin read again in Persian")
            << u"screen-persian-line-freefarsi.png"_s << u"persian"_s << u"INVALID 4238"_s
            << u"خطا در تجزیهٔ"_s;
    }
    void readsNamesTheRulesMend() {
        QFETCH(QString, picture);
        QFETCH(QString, rule);
        QFETCH(QString, misread);
        QFETCH(QString, expected);
        const QByteArray bytes = readFixture(picture);
        ReaderOptions withoutRule;
        if (rule == u"names")
            withoutRule.latinRule.overWordShaped = 101;
        else if (rule == u"misread")
            withoutRule.latinRule.namesOverMisreadLatin = false;
        else if (rule == u"glued")
            withoutRule.latinRule.overGluedName = 101;
        else if (rule == u"capitalised")
            withoutRule.latinRule.capitalisedNames = false;
        else if (rule == u"capitals")
            withoutRule.latinRule.overCapitalsUnlikeDigits = 101;
        else if (rule == u"persian")
            withoutRule.persianLinesStayPersian = false;
        else if (rule == u"marks")
            withoutRule.latinRule.edgeMarksInLineOrder = false;
        else if (rule == u"endmarks")
            withoutRule.latinRule.endMarksFromPersian = false;
        else if (rule == u"alignment")
            withoutRule.leftAlignedLinesLeftToRight = false;
        else {
            // The marks put in the line's order write a call as one too.
            withoutRule.latinRule.callsAsWritten = false;
            withoutRule.latinRule.edgeMarksInLineOrder = false;
        }
        PageReader ruleless(withoutRule);
        const QString before = QString::fromStdString(readBytes(ruleless, bytes).text);
        QVERIFY2(before.contains(misread) && !before.contains(expected), qPrintable(before));
        const QString after = QString::fromStdString(readBytes(*m_reader, bytes).text);
        QVERIFY2(after.contains(expected) && !after.contains(misread), qPrintable(after));
    }

    // Latin names between guillemets, read inside the guillemets and the marks beyond them, and
    // put back between guillemets with the Persian reading's marks outside them. Pictures of the
    // learning part drawn in other typefaces: the box reached over ":" and "»", which eng read
    // unsure of, and the closing guillemet with its colon came out as "«:«DTLS»".
    void readsNamesBetweenGuillemets_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("misread");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a name read as digits, a period after it")
            << u"mixed-quoted-vazirmatn.png"_s << u"«ا2604»"_s << u"نامنتظرهٔ «XML». انتظار"_s;
        QTest::newRow("a colon after the guillemets")
            << u"mixed-quoted-colon-dejavu.png"_s << u"«:«DTLS»"_s << u"خط فرمان «DTLS»:"_s;
    }
    void readsNamesBetweenGuillemets() {
        QFETCH(QString, picture);
        QFETCH(QString, misread);
        QFETCH(QString, expected);
        const QString text = QString::fromStdString(readBytes(*m_reader, readFixture(picture)).text);
        QVERIFY2(text.contains(expected) && !text.contains(misread), qPrintable(text));
    }

    // A blurred phone picture of 12 px Naskh (from the evaluation set's learning part): the
    // engine reads its lines right but unsure of them, most under a confidence of 50. A floor
    // of 50 left lines out (half of them; two since its tilt is straightened); the reader keeps
    // every line of real text.
    void keepsUnsureLinesOfAPhotograph() {
        const QByteArray photo = readFixture(u"photo-unsure-naskh.jpg"_s);
        const std::string truth = readFixture(u"photo-unsure-naskh.txt"_s).toStdString();
        ReaderOptions highFloor;
        highFloor.minLineConfidence = 50;
        highFloor.missedLineConfidence = 60;
        highFloor.voteLines = false;
        highFloor.preparation.fillTurnedCorners = false;
        PageReader highFloorReader(highFloor);
        const PageText dropped = readBytes(highFloorReader, photo);
        const PageText kept = readBytes(*m_unvotedReader, photo);
        const double droppedRate = scanvo::ocr::eval::charErrorRate(truth, dropped.text);
        const double keptRate = scanvo::ocr::eval::charErrorRate(truth, kept.text);
        qInfo("floor 50: %zu lines, %.3f; the reader: %zu lines, %.3f", dropped.lines.size(), droppedRate,
              kept.lines.size(), keptRate);
        QVERIFY2(dropped.lines.size() <= 6, dropped.text.c_str());
        QCOMPARE(kept.lines.size(), std::size_t(8));
        QVERIFY2(keptRate <= 0.15, kept.text.c_str());
    }

    // A dim phone picture under even light (from the evaluation set's learning part): the
    // engine's own threshold finds no line in it and reads one blank, surely. Its faint ink
    // sends it to a second preparation with the light evened, which the engine reads.
    void readsDimPhotographWithTheLightEvened() {
        const QByteArray photo = readFixture(u"photo-dim-naskh.jpg"_s);
        const std::string truth = readFixture(u"photo-dim-naskh.txt"_s).toStdString();
        ReaderOptions asMeasured;
        asMeasured.evenFaintPages = false;
        PageReader asMeasuredReader(asMeasured);
        const PageText first = readBytes(asMeasuredReader, photo);
        QVERIFY2(first.blank, first.text.c_str());
        const PageText evened = readBytes(*m_reader, photo);
        const double rate = scanvo::ocr::eval::charErrorRate(truth, evened.text);
        qInfo("light evened: %zu lines, %.3f", evened.lines.size(), rate);
        QVERIFY2(evened.ok && rate <= 0.15, evened.text.c_str());
    }

    // A phone picture of a screen capture in 11 px Nazli, turned 2.3 degrees (a capture of the
    // evaluation set's learning part, photographed again): its light evened leaves its background
    // at 200. Straightened with white corners, the corners are the brightest part of the page,
    // the threshold falls between them and the background, and the engine finds no line at any
    // scale; with the corners painted as the background it reads the page.
    void readsTurnedPhotographWithCornersAsBackground() {
        const QByteArray photo = readFixture(u"photo-turned-nazli.jpg"_s);
        const std::string truth = readFixture(u"photo-turned-nazli.txt"_s).toStdString();
        ReaderOptions whiteCorners;
        whiteCorners.preparation.fillTurnedCorners = false;
        PageReader whiteCornersReader(whiteCorners);
        const PageText white = readBytes(whiteCornersReader, photo);
        QVERIFY2(white.blank, white.text.c_str());
        const PageText filled = readBytes(*m_reader, photo);
        const double rate = scanvo::ocr::eval::charErrorRate(truth, filled.text);
        qInfo("corners painted: %zu lines, %.3f", filled.lines.size(), rate);
        QCOMPARE(filled.lines.size(), std::size_t(8));
        QVERIFY2(rate <= 0.05, filled.text.c_str());
    }

    // A blurred phone picture of 11 px Noto Sans Arabic (from the evaluation set's learning
    // part): each scale misreads other letters of it ("ایں", "حانه", "نایر" at one, "خائه" at
    // another), and the surest reading keeps a tenth of its letters wrong. Read in grey at five
    // scales, each line becomes the reading the others differ from least.
    void votesOnTheLinesOfAPhotograph() {
        const QByteArray photo = readFixture(u"photo-voted-notosans.jpg"_s);
        const std::string truth = readFixture(u"photo-voted-notosans.txt"_s).toStdString();
        const PageText surest = readBytes(*m_unvotedReader, photo);
        const PageText voted = readBytes(*m_reader, photo);
        const double surestRate = scanvo::ocr::eval::charErrorRate(truth, surest.text);
        const double votedRate = scanvo::ocr::eval::charErrorRate(truth, voted.text);
        qInfo("surest reading %.3f, lines voted on %.3f", surestRate, votedRate);
        QVERIFY2(surestRate > 0.08, surest.text.c_str());
        QVERIFY2(votedRate <= 0.05, voted.text.c_str());
        QCOMPARE(voted.lines.size(), std::size_t(8));
    }

    // The picture's own spaces stay; only the U+200C the picture shows is in the text.
    void keepsSpacesThePictureHas() {
        const PageText result = readBytes(*m_reader, readFixture(u"spaced-sans.png"_s));
        QVERIFY2(result.ok, result.error.c_str());
        const QString text = QString::fromStdString(result.text);
        for (const QString& spaced : {u"نمی باشد"_s, u"تبدیل ها"_s, u"می کشد"_s, u"کتاب ها"_s})
            QVERIFY2(text.contains(spaced), qPrintable(text));
        QVERIFY2(text.contains(u"می\u200Cخواهید"_s), qPrintable(text));
        QVERIFY2(text.contains(u"قفسه\u200Cها"_s), qPrintable(text));
    }

    // What the client uploads may be a JPEG, or a PNG with transparency whose transparent
    // pixels are black underneath (as text cut out of a picture often is).
    void readsOtherForms_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("form");
        QTest::newRow("JPEG of a photographed page") << u"photo-dejavu"_s << u"jpeg"_s;
        QTest::newRow("black ink on transparent black") << u"sans-mixed"_s << u"alpha"_s;
    }
    void readsOtherForms() {
        QFETCH(QString, page);
        QFETCH(QString, form);
        QImage image;
        QVERIFY(image.loadFromData(readFixture(page + u".png"_s)));
        QByteArray bytes;
        if (form == u"jpeg") {
            bytes = encoded(image, "JPEG");
        } else {
            QImage cutOut(image.size(), QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    cutOut.setPixel(x, y, qRgba(0, 0, 0, 255 - qGray(image.pixel(x, y))));
            }
            bytes = encoded(cutOut, "PNG");
        }
        const PageText result = readBytes(*m_reader, bytes);
        QVERIFY2(result.ok, result.error.c_str());
        const double rate =
            scanvo::ocr::eval::charErrorRate(readFixture(page + u".txt"_s).toStdString(), result.text);
        QVERIFY2(rate <= 0.05, qPrintable(QString::fromStdString(result.text)));
    }

    // The same reader keeps working after each refusal: the engine is reused, not rebuilt.
    void refusesPictureWithoutText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("blank");
        QTest::newRow("not a picture") << QByteArray("this is plain text, not a PNG or JPEG") << false;
        QTest::newRow("truncated PNG") << readFixture(u"sans-mixed.png"_s).left(200) << false;
        QImage white(640, 480, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("blank page") << encoded(white, "PNG") << true;
        QTest::newRow("photograph of a blank page") << encoded(blankPhotograph(), "JPEG") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void refusesPictureWithoutText() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, blank);
        const PageText result = readBytes(*m_reader, bytes);
        QVERIFY(!result.ok);
        QVERIFY(result.text.empty());
        QVERIFY(result.lines.empty());
        QVERIFY(!result.error.empty());
        QCOMPARE(result.blank, blank);

        const PageText after = readBytes(*m_reader, readFixture(u"clean-naskh.png"_s));
        QVERIFY2(after.ok, after.error.c_str());
    }

    void reportsMissingWordList() {
        ReaderOptions options;
        options.lexiconDictionary = QDir::currentPath().toStdString() + "/no-such.dic";
        PageReader reader(options);
        QVERIFY(!reader.ready());
        QVERIFY2(QString::fromStdString(reader.loadError()).contains(u"no-such.dic"_s),
                 reader.loadError().c_str());
        options = ReaderOptions{};
        options.lexiconAspellLanguage = "no-such-language";
        PageReader withoutAspell(options);
        QVERIFY(!withoutAspell.ready());
        QVERIFY2(QString::fromStdString(withoutAspell.loadError()).contains(u"no-such-language"_s),
                 withoutAspell.loadError().c_str());
    }

    void reportsMissingModels_data() {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("no model folder") << u"fas"_s << u"eng"_s << true;
        QTest::newRow("unknown first model") << u"xx-none"_s << u"eng"_s << false;
        QTest::newRow("unknown second model") << u"fas"_s << u"xx-none"_s << false;
    }
    void reportsMissingModels() {
        QFETCH(QString, primary);
        QFETCH(QString, second);
        QFETCH(bool, elsewhere);
        ReaderOptions options;
        options.primaryModel = primary.toStdString();
        options.secondReadingModels = {second.toStdString()};
        if (elsewhere)
            options.tessdataDir = QDir::currentPath().toStdString() + "/no-such-tessdata";
        PageReader reader(options);
        QVERIFY(!reader.ready());
        QVERIFY2(QString::fromStdString(reader.loadError()).contains(elsewhere ? primary : u"xx-none"_s),
                 reader.loadError().c_str());
        const PageText result = readBytes(reader, readFixture(u"clean-naskh.png"_s));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.empty());
    }
};

SCANVO_TEST_MAIN(TestPageReader)
#include "tst_page_reader.moc"
