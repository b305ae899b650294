#include "platform/platform_services.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/bottom_sheet.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notice_view.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"
#include "ui/toolkit/themes.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

const QString zwnj = QString(QChar(0x200C));

// The glyphs HarfBuzz gives for `text` in `font`, in visual order.
QList<quint32> shapedGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    const auto runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs)
        glyphs += run.glyphIndexes();
    return glyphs;
}

// The columns of `image` that hold ink darker than the background (text), as a range.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = image.width(), last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
                break;
            }
        }
    }
    return {first, last};
}

// The columns of `image` whose pixels differ from its background (sampled in the padding at
// the leading edge), as a range; the outer `margin` pixels (border, rounded corners) are left out.
std::pair<int, int> contentColumns(const QImage& image, int margin) {
    const QRgb background = image.pixel(margin + 2, image.height() / 2);
    const auto differs = [background](QRgb p) {
        return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                   std::abs(qBlue(p) - qBlue(background)) >
               60;
    };
    int first = image.width(), last = -1;
    for (int x = margin; x < image.width() - margin; ++x) {
        for (int y = margin; y < image.height() - margin; ++y) {
            if (differs(image.pixel(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestRendering : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    Navigator* m_nav = nullptr;

    void save(const QString& name) {
        QCoreApplication::processEvents();
        const QImage shot = m_window->grab().toImage();
        QVERIFY(QDir().mkpath(test::screenshotDir()));
        const QString file = test::screenshotDir() + u"/toolkit_"_s + name + u".png"_s;
        QVERIFY2(shot.save(file), qPrintable(file));
    }

    void checkPersian(QLabel* label) {
        QCOMPARE(QFontInfo(label->font()).family(), u"Vazirmatn"_s);
        QCOMPARE(label->layoutDirection(), Qt::RightToLeft);
        // Drawn from the right: the ink ends near the label's right edge, and the text is
        // shorter than the label, so its left part stays empty.
        const QImage drawn = label->grab().toImage();
        const auto [first, last] = inkColumns(drawn);
        QVERIFY2(last > drawn.width() - 12,
                 qPrintable(u"ink ends at %1 of %2"_s.arg(last).arg(drawn.width())));
        QVERIFY(first > 20);
    }

private slots:
    void initTestCase() {
        QVERIFY(Fonts::registerApplicationFonts() > 0);
        Theme::apply(*qApp, lightTheme());
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        qApp->setLayoutDirection(Qt::RightToLeft);
    }

    void init() {
        Notices::instance().clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(420, 720);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_nav = new Navigator;
        layout->addWidget(m_nav);
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(page);
        auto* heading = new QLabel(u"تبدیل عکس به متن قابل ویرایش"_s);
        QFont big = heading->font();
        big.setPixelSize(20);
        big.setBold(true);
        heading->setFont(big);
        column->addWidget(heading);
        column->addWidget(new QLabel(u"سوابق تبدیل شما اینجا نمایش داده می"_s + zwnj + u"شود"_s));
        column->addStretch(1);
        m_nav->push(page);
        Notices::instance().setHost(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        Notices::instance().clear();
        m_window.reset();
    }

    // Icon and label sit together in the middle of a wide button, right to left as left to right.
    void iconButtonDrawsItsContentCentred_data() {
        QTest::addColumn<AppButton::Variant>("variant");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("label");
        QTest::newRow("filled, right to left") << AppButton::Variant::Filled << Qt::RightToLeft << u"چرخش"_s;
        QTest::newRow("outlined, right to left")
            << AppButton::Variant::Outlined << Qt::RightToLeft << u"چرخش"_s;
        QTest::newRow("text, right to left") << AppButton::Variant::Text << Qt::RightToLeft << u"چرخش"_s;
        QTest::newRow("filled, left to right")
            << AppButton::Variant::Filled << Qt::LeftToRight << u"Rotate"_s;
    }
    void iconButtonDrawsItsContentCentred() {
        QFETCH(AppButton::Variant, variant);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, label);
        const Qt::LayoutDirection before = qApp->layoutDirection();
        qApp->setLayoutDirection(direction);
        const auto restore = qScopeGuard([before] { qApp->setLayoutDirection(before); });
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* button = new AppButton(label, variant);
        button->setMaterialIcon(u"rotate_left"_s);
        button->setFixedSize(320, 44);
        layout->addWidget(button);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));

        const QImage drawn = button->grab().toImage();
        const auto [first, last] = contentColumns(drawn, 4);
        QVERIFY2(last > first, "nothing drawn");
        const int middle = (first + last) / 2;
        QVERIFY2(std::abs(middle - drawn.width() / 2) <= 8,
                 qPrintable(u"content spans %1..%2 of %3"_s.arg(first).arg(last).arg(drawn.width())));
        QVERIFY(last - first > 40); // the icon and the label, not one of them alone
    }

    // A piece given to a widget already on screen restyles it at once: the chip turns filled.
    void aPieceGivenOnScreenRestyles() {
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        auto* chip = new QPushButton(u"ویرایش"_s);
        chip->setFixedSize(200, 32);
        Theme::setPiece(chip, Theme::Piece::Chip);
        layout->addWidget(chip);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        const QPoint face(8, 16);
        QCOMPARE(chip->grab().toImage().pixelColor(face), colours::chipFace);
        Theme::setPiece(chip, Theme::Piece::ChipOn);
        QCOMPARE(chip->grab().toImage().pixelColor(face), colours::accentBlue);
        QCOMPARE(chip->font().weight(), QFont::DemiBold);
    }

    // A label's colour holds inside a button, whose children would draw in ButtonText.
    void aColouredLabelKeepsItsColourInsideAButton() {
        QPushButton button;
        auto* layout = new QVBoxLayout(&button);
        QLabel* label = build::label(u"رایگان"_s, 20, QFont::Bold, colours::red500, &button);
        layout->addWidget(label);
        button.resize(200, 60);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const QImage drawn = label->grab().toImage();
        int red = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 120 && c.blue() < 120;
            }
        }
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    void persianWordIsJoined() {
        QFont font(u"YekanBakh"_s);
        font.setPixelSize(18);
        QCOMPARE(QFontInfo(font).family(), u"Vazirmatn"_s);
        const QString word = u"سلام"_s;
        const QList<quint32> joined = shapedGlyphs(word, font);
        QList<quint32> apart;
        for (QChar letter : word)
            apart += shapedGlyphs(QString(letter), font);
        std::reverse(apart.begin(), apart.end()); // visual order, as the joined run is
        QVERIFY(!joined.isEmpty());
        QVERIFY2(joined != apart, "the letters were drawn in their isolated forms");
        // The non-joiner keeps its two sides apart: "می‌شود" differs from "میشود".
        QVERIFY(shapedGlyphs(u"می"_s + zwnj + u"شود"_s, font) != shapedGlyphs(u"میشود"_s, font));
    }

    void confirmationDialog() {
        AppDialog* dialog = ConfirmationDialog::ask(
            m_nav->top(), u"حذف رکورد"_s,
            u"آیا مطمئن هستید که می"_s + zwnj + u"خواهید این رکورد را حذف کنید؟"_s, u"حذف"_s, this, {});
        QVERIFY(dialog);
        save(u"confirmation_dialog"_s);
        checkPersian(dialog->findChild<QLabel*>(u"dialogTitle"_s));
        // "لغو" comes first in reading order: to the right of the red button.
        auto* cancel = dialog->findChild<AppButton*>(u"cancelButton"_s);
        auto* confirm = dialog->findChild<AppButton*>(u"confirmButton"_s);
        QVERIFY(cancel->geometry().left() > confirm->geometry().right());
        const QImage button = confirm->grab().toImage();
        const auto [first, last] = inkColumns(button);
        Q_UNUSED(first);
        Q_UNUSED(last);
        bool red = false;
        for (int x = 0; x < button.width() && !red; ++x) {
            for (int y = 0; y < button.height() && !red; ++y) {
                const QColor c = button.pixelColor(x, y);
                red = c.red() > 180 && c.green() < 120 && c.blue() < 120;
            }
        }
        QVERIFY2(red, "the confirming button is not drawn red");
    }

    void bottomSheet() {
        auto* sheet = new BottomSheet;
        auto* title = new QLabel(u"انتخاب فروشگاه"_s);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPixelSize(16);
        title->setFont(bold);
        sheet->addWidget(title);
        auto* body = new QLabel(u"برای ادامه، یکی از فروشگاه"_s + zwnj + u"ها را انتخاب کنید."_s);
        body->setWordWrap(true);
        sheet->addWidget(body);
        auto* button =
            new AppButton(u"دریافت نسخه جدید"_s, AppButton::Variant::Filled, AppButton::Tone::Success);
        sheet->addWidget(button);
        m_nav->showBottomSheet(sheet, {false});
        save(u"bottom_sheet"_s);
        checkPersian(title);
        QCOMPARE(sheet->parentWidget()->geometry().bottom(), m_nav->height() - 1);
    }

    void shareSheet() {
        PlatformServices services; // nothing is copied or opened here
        DesktopShareSheet share(services, m_nav);
        share.shareText(u"متن"_s);
        QWidget* sheet = m_nav->top();
        QCOMPARE(m_nav->kindOf(sheet), RouteKind::Sheet);
        save(u"share_sheet"_s);
        for (const QString& name :
             {u"shareCopy"_s, u"shareEmail"_s, u"shareTelegram"_s, u"shareWhatsApp"_s, u"shareX"_s}) {
            auto* row = sheet->findChild<QPushButton*>(name);
            QVERIFY2(!row->findChild<QLabel*>(u"shareIcon"_s)->pixmap().isNull(), qPrintable(name));
            auto* label = row->findChild<QLabel*>(u"shareLabel"_s);
            QCOMPARE(QFontInfo(label->font()).family(), u"Vazirmatn"_s);
            // The icon leads, on the right; the label follows to its left.
            QVERIFY(row->findChild<QLabel*>(u"shareIcon"_s)->x() > label->x());
            QVERIFY(label->geometry().right() > row->width() / 2);
        }
        // The sheet is drawn as a white card over the scrim.
        const QImage drawn = sheet->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() - 4), QColor(Qt::white));
    }

    void notice() {
        Notice n;
        n.title = u"خروج"_s;
        n.message = u"برای خروج دوباره دکمه بازگشت را فشار دهید"_s;
        n.slide = std::chrono::milliseconds(0);
        n.duration = Notice::untilHidden;
        Notices::instance().show(n);
        NoticeView* view = Notices::instance().currentView();
        QVERIFY(view);
        save(u"notice"_s);
        auto* message = view->findChild<QLabel*>(u"noticeMessage"_s);
        QCOMPARE(QFontInfo(message->font()).family(), u"Vazirmatn"_s);
        QCOMPARE(message->layoutDirection(), Qt::RightToLeft);
        // White text on the dark bar, from the right.
        const QImage drawn = message->grab().toImage();
        int lastLight = -1;
        for (int x = 0; x < drawn.width(); ++x) {
            for (int y = 0; y < drawn.height(); ++y) {
                if (qGray(drawn.pixel(x, y)) > 160)
                    lastLight = x;
            }
        }
        QVERIFY(lastLight > drawn.width() - 12);
    }
};

SCANVO_TEST_MAIN(TestRendering)
#include "tst_rendering.moc"
