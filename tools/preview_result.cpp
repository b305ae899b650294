// Opens the result screen with a text, for looking at it without the whole application.
//
//   SCANVO_DATA_DIR=build/ci/data scanvo-preview-result [TEXT | --file PATH] [--banner] [--translate URL]
//
// Without a text it shows a short Persian sample. --banner fills the promotion banner;
// --translate switches translation on against URL (its query begun, as the startup data
// delivers it).

#include "core/context/app_context.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "desktop/platform_registration.h"
#include "platform/platform_services.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QString sampleText() {
    return u"سلام. این متن نمونه از روی یک تصویر خوانده شده است و در صفحه نتیجه نمایش داده "
           "می\u200cشود.\nمی\u200cتوانید آن را جستجو، ویرایش، کپی یا ترجمه کنید. Sample text, TEXT."_s;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(u"text"_s, u"The text to show."_s);
    const QCommandLineOption file(u"file"_s, u"Read the text from a UTF-8 file."_s, u"path"_s);
    const QCommandLineOption banner(u"banner"_s, u"Fill the promotion banner."_s);
    const QCommandLineOption translate(u"translate"_s, u"Switch translation on against this address."_s,
                                       u"url"_s);
    parser.addOptions({file, banner, translate});
    parser.process(app);

    QString text = parser.positionalArguments().join(u' ');
    if (parser.isSet(file)) {
        QFile in(parser.value(file));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(parser.value(file)));
            return 1;
        }
        text = QString::fromUtf8(in.readAll());
    }
    if (text.isEmpty() && !parser.isSet(file))
        text = sampleText();

    PlatformServices services;
    registerPlatformServices(services);
    AppContext context(services, Settings::forRun());
    Fonts::registerApplicationFonts();
    Theme::apply(app, ThemeData{});

    auto& session = context.session();
    if (parser.isSet(banner)) {
        session.set(keys::session::ConvertPageAdsTitle, u"تبدیل PDF و عکس به ورد"_s);
        session.set(keys::session::ConvertPageAdsSubtitle, u"متن فارسی را بدون بهم ریختگی تبدیل کنید"_s);
        session.set(keys::session::ConvertPageAdsUrl, u"https://example.com/"_s);
    }
    if (parser.isSet(translate)) {
        session.set(keys::session::TranslateEnabled, u"enable"_s);
        session.set(keys::session::TranslateUrl, parser.value(translate));
    }

    QWidget window;
    window.setWindowTitle(u"Result screen preview"_s);
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(480, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    Notices::instance().setHost(&window);
    services.setShareSheet(std::make_shared<DesktopShareSheet>(services, navigator));
    navigator->push(new OCRResultScreen(context, text));
    window.show();
    return app.exec();
}
