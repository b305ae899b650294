// Opens the history page or the settings page on sample records, for looking at them without
// the whole application. Everything lives in a temporary folder: the real documents folder,
// preferences and encrypted store are never touched.
//
//   SCANVO_DATA_DIR=build/ci/data scanvo-preview-records [--page history|profile] [--records N]
//
// --records N stores N sample conversions (default 12; 0 shows the empty state); the settings
// page gets three news items, one of them read.

#include "core/context/app_context.h"
#include "core/records/notification_database.h"
#include "core/records/ocr_database.h"
#include "desktop/platform_registration.h"
#include "platform/documents_folder.h"
#include "platform/ini_preferences.h"
#include "platform/platform_services.h"
#include "platform/sealed_store.h"
#include "ui/history/ocr_records_page.h"
#include "ui/notifications/notification_controller.h"
#include "ui/profile/profile_page.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/root/my_app.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

class TemporaryDocuments : public DocumentsFolder {
public:
    explicit TemporaryDocuments(QString path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override { return m_path; }

private:
    QString m_path;
};

QString samplePicture(int n) {
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 47) % 360, 90, 230));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Runs one store operation to its end.
void wait(const std::function<void(std::function<void()>)>& start) {
    QEventLoop loop;
    start([&loop] { loop.quit(); });
    loop.exec();
}

void storeSamples(AppContext& context, int records) {
    auto& ocr = context.ocrDatabase();
    wait([&](auto done) { ocr.init(&ocr, [done](Status<>) { done(); }); });
    const QStringList texts{
        u"این متن از روی یک صفحه کتاب تبدیل شده است و بیش از دو خط دارد تا برش آن در کارت دیده شود."_s,
        u"نامه اداری\nشماره ۱۲۳"_s, u"Scanned page, English text"_s, u"\n\n"_s};
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    for (int n = 0; n < records; ++n) {
        // From an hour ago back by a bit more than a day each.
        const qint64 at = now - (qint64(n) * 26 + 1) * 3600 * 1000000;
        ocr.setClock([at] { return at; });
        wait([&](auto done) {
            ocr.insertRecord(samplePicture(n), texts.at(n % texts.size()), &ocr,
                             [done](Result<qint64>) { done(); });
        });
    }
    auto& news = context.notificationDatabase();
    wait([&](auto done) { news.init(&news, [done](Status<>) { done(); }); });
    const QDateTime expiry = QDateTime::currentDateTime().addDays(30);
    for (int n = 0; n < 3; ++n) {
        wait([&](auto done) {
            news.insertNotification(
                u"sample-%1"_s.arg(n), u"خبر شماره %1"_s.arg(n + 1),
                u"متن این خبر نمونه است و برای دیدن برش پیش\u200cنمایش کمی بلندتر نوشته شده."_s, QString(),
                u"https://example.com/news"_s, expiry.toString(u"yyyy-MM-dd HH:mm:ss"_s), &news,
                [done](Result<qint64>) { done(); });
        });
    }
    wait([&](auto done) { news.markAsRead(u"sample-0"_s, &news, [done](Status<>) { done(); }); });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption page(u"page"_s, u"history or profile."_s, u"page"_s, u"history"_s);
    const QCommandLineOption records(u"records"_s, u"How many sample conversions to store."_s, u"n"_s,
                                     u"12"_s);
    parser.addOptions({page, records});
    parser.process(app);

    PlatformServices services;
    registerPlatformServices(services);
    QTemporaryDir folder;
    services.setDocumentsFolder(std::make_shared<TemporaryDocuments>(folder.filePath(u"Documents"_s)));
    services.setPreferences(std::make_shared<IniPreferences>(folder.filePath(u"preferences.ini"_s)));
    services.setSecureStorage(std::make_shared<SealedStore>(folder.filePath(u"secure"_s),
                                                            SealedStore::KeyPlace::KeyFileOnly, nullptr));
    Fonts::registerApplicationFonts();
    Theme::apply(app, MyApp::theme());
    QLocale::setDefault(MyApp::appLocale());
    app.setLayoutDirection(Qt::RightToLeft);

    AppContext context(services, Settings::forRun());
    storeSamples(context, parser.value(records).toInt());
    auto* controller = ControllerRegistry::instance().putPermanent(
        std::make_unique<NotificationController>(context.notificationDatabase()));

    QWidget window;
    window.setWindowTitle(u"History and settings preview"_s);
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(480, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    Notices::instance().setHost(&window);
    services.setShareSheet(std::make_shared<DesktopShareSheet>(services, navigator));
    if (parser.value(page) == u"profile"_s)
        navigator->push(new ProfilePage(context));
    else
        navigator->push(new OcrRecordsPage(context));
    controller->refresh();
    window.show();
    return app.exec();
}
