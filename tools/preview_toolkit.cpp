// Opens the root with a page of buttons that show the toolkit's pieces: the confirmation
// dialog, a bottom sheet that refuses dismissal, notices in the three colours (one that
// stays until hidden) and the share sheet. For looking at them without the whole program.

#include "core/context/app_context.h"
#include "desktop/platform_registration.h"
#include "platform/platform_services.h"
#include "platform/share_sheet.h"
#include "ui/root/app_main.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/bottom_sheet.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QWidget* buildPage(PlatformServices& services) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto add = [&](const QString& label, AppButton::Variant variant, auto onClick) {
        auto* button = new AppButton(label, variant, AppButton::Tone::Primary, page);
        QObject::connect(button, &QPushButton::clicked, page, onClick);
        column->addWidget(button);
    };
    add(u"حذف همه"_s, AppButton::Variant::Filled, [page] {
        ConfirmationDialog::ask(page, u"حذف همه"_s,
                                u"آیا مطمئن هستید که می\u200cخواهید همه موارد را حذف کنید؟"_s, u"حذف همه"_s,
                                page, [](bool confirmed) {
                                    Notice n;
                                    n.message = confirmed ? u"همه تبدیل ها حذف شدند"_s : u"لغو شد"_s;
                                    n.background = Notice::successColour();
                                    Notices::instance().show(n);
                                });
    });
    add(u"برگه پایین"_s, AppButton::Variant::Outlined, [page] {
        auto* sheet = new BottomSheet;
        auto* text = new QLabel(u"این برگه با کلیک بیرون یا دکمه بازگشت بسته نمی\u200cشود."_s);
        text->setWordWrap(true);
        sheet->addWidget(text);
        auto* close = new AppButton(u"بستن"_s, AppButton::Variant::Text);
        QObject::connect(close, &QPushButton::clicked, sheet,
                         [sheet] { Navigator::of(sheet)->close(sheet); });
        sheet->addWidget(close);
        Navigator::of(page)->showBottomSheet(sheet, {false});
    });
    add(u"پیام خطا"_s, AppButton::Variant::Outlined, [] {
        Notice n;
        n.message = u"خطا در حذف"_s;
        n.icon = u"error"_s;
        n.background = Notice::errorColour();
        Notices::instance().show(n);
    });
    add(u"پیام خروج"_s, AppButton::Variant::Outlined, [] {
        Notice n;
        n.title = u"خروج"_s;
        n.message = u"برای خروج دوباره دکمه بازگشت را فشار دهید"_s;
        n.duration = std::chrono::seconds(2);
        n.slide = std::chrono::seconds(1);
        Notices::instance().show(n);
    });
    add(u"در حال ترجمه / پنهان کردن"_s, AppButton::Variant::Outlined, [] {
        static NoticeHandle progress = 0;
        if (progress && Notices::instance().hide(progress)) {
            progress = 0;
            return;
        }
        Notice n;
        n.message = u"در حال ترجمه..."_s;
        n.duration = Notice::untilHidden;
        progress = Notices::instance().show(n);
    });
    add(u"اشتراک\u200cگذاری"_s, AppButton::Variant::Text,
        [&services] { services.shareSheet().shareText(u"سلام از رازنو"_s); });
    column->addStretch(1);
    return page;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PlatformServices services;
    registerPlatformServices(services);
    AppContext context(services, Settings::forRun());
    QWidget window;
    window.setWindowTitle(u"Raznu Scanvo"_s);
    appMain(context, &window, [&services] { return buildPage(services); });
    return app.exec();
}
