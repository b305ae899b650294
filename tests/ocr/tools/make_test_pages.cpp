// Renders the committed OCR test pages (tests/fixtures/ocr/): each a PNG and its true text as
// UTF-8. Qt shapes the Persian lines with HarfBuzz, so the pictures carry real joined letter
// forms. Run: QT_QPA_PLATFORM=offscreen scanvo-make-ocr-pages <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct PageStyle {
    QString name;
    QString fontFile;
    int pixelSize;
    double tiltDegrees; // 0: a clean scan; otherwise photographed-looking
    quint32 noiseSeed;  // the same noise on every run
    QStringList lines;
};

QList<PageStyle> pages() {
    return {
        {u"clean-naskh"_s,
         u"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"_s,
         13,
         0.0,
         0,
         {
             u"تبدیل عکس به متن در چند ثانیه"_s,
             u"متن\u200Cهای فارسی و انگلیسی را از روی تصویر بخوانید"_s,
             u"برای شروع یک عکس از صفحه کتاب بگیرید"_s,
             u"نتیجه را می\u200Cتوانید ویرایش کنید و به اشتراک بگذارید"_s,
             u"Scan a page and edit the text"_s,
             u"نسخه ۲۱ برنامه آماده است"_s,
             u"همه پرونده\u200Cها در تاریخچه نگه داشته می\u200Cشوند"_s,
         }},
        {u"sans-mixed"_s,
         u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s,
         26,
         0.0,
         0,
         {
             u"راهنمای استفاده از برنامه"_s,
             u"ابتدا تصویر را انتخاب کنید و سپس دکمه تبدیل را بزنید"_s,
             u"The gateway reads Persian and English lines"_s,
             u"کیفیت تصویر روی دقت تشخیص اثر می\u200Cگذارد"_s,
             u"نسخه Windows برنامه را از سایت دریافت کنید"_s,
             u"Open the history to find older results"_s,
             u"کاربران می\u200Cتوانند متن را ترجمه کنند"_s,
             u"ساعت کار پشتیبانی از ۹ تا ۱۷ است"_s,
         }},
        {u"small-dejavu"_s,
         u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s,
         16,
         0.0,
         0,
         {
             u"می\u200Cخواهم کتاب\u200Cها را بخوانم و نمی\u200Cتوانم"_s,
             u"درخت\u200Cها می\u200Cرویند و گل\u200Cها می\u200Cشکفند"_s,
             u"آن\u200Cها نمی\u200Cدانند که ما می\u200Cآییم"_s,
             u"دست\u200Cهای شما و خانه\u200Cهای ما"_s,
             u"بچه\u200Cها می\u200Cخندند و پرنده\u200Cها می\u200Cخوانند"_s,
         }},
        {u"tiny-naskh"_s,
         u"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"_s,
         11,
         0.0,
         0,
         {
             u"می\u200Cخواهم کتاب\u200Cها را بخوانم و نمی\u200Cتوانم"_s,
             u"درخت\u200Cها می\u200Cرویند و گل\u200Cها می\u200Cشکفند"_s,
             u"آن\u200Cها نمی\u200Cدانند که ما می\u200Cآییم"_s,
             u"Small print is hard to read"_s,
             u"بچه\u200Cها می\u200Cخندند و پرنده\u200Cها می\u200Cخوانند"_s,
         }},
        // Persian as it is often typed: a space where standard spelling has U+200C. The
        // program's own texts do this too ("نمی باشد", "تبدیل ها", "آماده سازی").
        {u"spaced-sans"_s,
         u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s,
         18,
         0.0,
         0,
         {
             u"این پرونده قابل تبدیل نمی باشد"_s,
             u"تبدیل ها در تاریخچه ذخیره شوند"_s,
             u"آماده سازی تصویر چند ثانیه طول می کشد"_s,
             u"آیا می\u200Cخواهید از برنامه خارج شوید؟"_s,
             u"کتاب ها را در قفسه\u200Cها بچینید"_s,
             u"Version 21 is ready"_s,
         }},
        {u"photo-dejavu"_s,
         u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s,
         24,
         1.6,
         20261224,
         {
             u"کتابخانه ملی ایران"_s,
             u"این صفحه با گوشی همراه عکاسی شده است"_s,
             u"نور اتاق یکنواخت نیست و تصویر کمی کج است"_s,
             u"Photographed pages are harder to read"_s,
             u"ما هر روز کتاب\u200Cهای تازه\u200Cای می\u200Cخوانیم"_s,
             u"شماره تماس ۰۲۱۸۸۷۷۶۶۵۵ است"_s,
         }},
        {u"photo-naskh"_s,
         u"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"_s,
         22,
         3.5,
         20261226,
         {
             u"گزارش سالانه کتابخانه"_s,
             u"در این سال هزار و دویست کتاب تازه به مخزن رسید"_s,
             u"بیشتر خوانندگان دانشجو بودند"_s,
             u"The reading room opens at 8 every morning"_s,
             u"کتاب\u200Cهای کودکان در طبقه دوم است"_s,
             u"لطفا کتاب\u200Cها را سر وقت برگردانید"_s,
         }},
        {u"photo-sans"_s,
         u"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"_s,
         20,
         -1.1,
         20261225,
         {
             u"نامه\u0654 شما به دست ما رسید"_s,
             u"این برنامه نمی\u200Cتواند پرونده را باز کند"_s,
             u"عکس\u200Cها و نوشته\u200Cها در پوشه ذخیره می\u200Cشوند"_s,
             u"Send the text to a friend"_s,
             u"خانه\u0654 ما نزدیک دانشگاه است"_s,
             u"برای ورود کد ۱۴۰۳ را بزنید"_s,
             u"صفحه\u200Cهای کتاب را یکی یکی عکاسی کنید"_s,
         }},
    };
}

bool isRightToLeft(const QString& line) {
    return line.isRightToLeft();
}

// Lays the lines out as a page: Persian lines from the right edge, Latin ones from the left.
QImage renderText(const PageStyle& page, const QFont& font) {
    const int margin = page.pixelSize * 2;
    const int width = page.pixelSize * 27 + 2 * margin;
    const int lineHeight = page.pixelSize * 2;
    const int height = lineHeight * int(page.lines.size()) + 2 * margin;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    int y = margin;
    for (const QString& line : page.lines) {
        const QRect box(margin, y, width - 2 * margin, lineHeight);
        const bool rtl = isRightToLeft(line);
        painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(
            box, int(Qt::AlignVCenter) | int(Qt::AlignAbsolute) | int(rtl ? Qt::AlignRight : Qt::AlignLeft),
            line);
        y += lineHeight;
    }
    return image;
}

// What a phone picture of a page does to it: a small tilt, light falling off towards one
// corner, a slight blur and sensor noise. Seeded, so the page is the same on every run.
QImage photograph(const QImage& page, double tiltDegrees, quint32 noiseSeed) {
    QTransform tilt;
    tilt.rotate(tiltDegrees);
    QImage rotated(page.size() + QSize(40, 40), QImage::Format_RGB32);
    rotated.fill(Qt::white);
    {
        QPainter painter(&rotated);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(rotated.width() / 2.0, rotated.height() / 2.0);
        painter.setTransform(tilt, true);
        painter.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    QRandomGenerator random(noiseSeed);
    QImage out(rotated.size(), QImage::Format_RGB32);
    const double diagonal = std::hypot(out.width(), out.height());
    for (int y = 0; y < out.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // A 3x3 box blur, like a lens slightly out of focus.
            int sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = std::clamp(x + dx, 0, out.width() - 1);
                    const int sy = std::clamp(y + dy, 0, out.height() - 1);
                    sum += qGray(rotated.pixel(sx, sy));
                    ++count;
                }
            }
            const double ink = sum / double(count) / 255.0;
            const double lx = tiltDegrees > 0 ? x : out.width() - 1 - x; // the lamp on the other side
            const double light = 0.95 - 0.32 * std::hypot(lx, y) / diagonal;
            const double noise = (random.generateDouble() - 0.5) * 0.14;
            const double grey = std::clamp(ink * light + noise, 0.0, 1.0);
            const int v = int(std::lround(grey * 255.0));
            dst[x] = qRgb(std::min(255, v + 6), v, std::max(0, v - 10)); // warm indoor light
        }
    }
    return out;
}

bool writePage(const QDir& dir, const PageStyle& page) {
    const int id = QFontDatabase::addApplicationFont(page.fontFile);
    if (id < 0) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(page.fontFile));
        return false;
    }
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(page.pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);

    QImage image = renderText(page, font);
    if (page.tiltDegrees != 0.0)
        image = photograph(image, page.tiltDegrees, page.noiseSeed);
    if (!image.save(dir.filePath(page.name + u".png"_s))) {
        std::fprintf(stderr, "cannot write %s.png\n", qPrintable(page.name));
        return false;
    }
    QFile truth(dir.filePath(page.name + u".txt"_s));
    if (!truth.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s.txt\n", qPrintable(page.name));
        return false;
    }
    truth.write(page.lines.join(u'\n').toUtf8());
    truth.write("\n");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const PageStyle& page : pages()) {
        if (!writePage(dir, page))
            return 1;
    }
    return 0;
}
