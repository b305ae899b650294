#include "desktop/dialog_file_picker.h"
#include "desktop/platform_registration.h"
#include "desktop/widget_window_manager.h"
#include "platform/clipboard_service.h"
#include "platform/connectivity_monitor.h"
#include "platform/desktop_url_launcher.h"
#include "platform/documents_folder.h"
#include "platform/haptics.h"
#include "platform/network_connectivity.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/scheme_handlers.h"
#include "platform/screen_query.h"
#include "platform/secure_storage.h"
#include "platform/standard_documents_folder.h"
#include "platform/url_launcher.h"
#include "support/recording_url_launcher.h"
#include "support/test_main.h"

#include <QFileDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace scanvo;

namespace {
QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

class TestPlatformServices : public QObject {
    Q_OBJECT

private slots:
    void webAddressesAreHttpOrHttpsWithAHost_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << u"https://example.com/a?b=c"_s << true;
        QTest::newRow("http") << u"http://example.com"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://example.com"_s << true;
        QTest::newRow("surrounding blanks") << u"  https://example.com  "_s << true;
        QTest::newRow("no host") << u"https:///path"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("store link") << u"bazaar://details?id=raznu.scanvo"_s << false;
        QTest::newRow("relative") << u"/relative/path"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void webAddressesAreHttpOrHttpsWithAHost() {
        QFETCH(QString, address);
        QFETCH(bool, web);
        auto launcher = std::make_shared<test::RecordingUrlLauncher>();
        QCOMPARE(launchWebAddress(*launcher, address, LaunchMode::ExternalApplication), web);
        QCOMPARE(launcher->launches.size(), web ? 1 : 0);
        if (web) {
            QCOMPARE(launcher->launches.first().url, QUrl(address.trimmed()));
            QCOMPARE(launcher->launches.first().mode, LaunchMode::ExternalApplication);
        }
    }

    // A desktop whose only registered handler is one for "bazaar" (the folders xdg-mime reads,
    // made here): the store scheme without a program is not opened, nor even handed on.
    void schemesWithoutAHandlerAreNotOpened_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handled");
        QTest::newRow("registered store") << u"bazaar://details?id=raznu.scanvo"_s << true;
        QTest::newRow("store without a program") << u"myket://details?id=raznu.scanvo"_s << false;
        QTest::newRow("web without a browser") << u"https://example.org/"_s << false;
    }
    void schemesWithoutAHandlerAreNotOpened() {
        QFETCH(QString, address);
        QFETCH(bool, handled);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"data/applications"_s)) &&
                QDir().mkpath(dir.filePath(u"config"_s)));
        QFile list(dir.filePath(u"config/mimeapps.list"_s));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\nx-scheme-handler/bazaar=scanvo-test-store.desktop\n");
        list.close();
        QFile entry(dir.filePath(u"data/applications/scanvo-test-store.desktop"_s));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Store\nExec=true %u\n"
                    "MimeType=x-scheme-handler/bazaar;\n");
        entry.close();
        const QByteArray saved[] = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME"),
                                    qgetenv("XDG_CONFIG_DIRS"), qgetenv("XDG_DATA_DIRS"),
                                    qgetenv("XDG_CURRENT_DESKTOP")};
        auto restore = qScopeGuard([&] {
            const char* names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                                   "XDG_CURRENT_DESKTOP"};
            for (int i = 0; i < 5; ++i) {
                if (saved[i].isNull())
                    qunsetenv(names[i]);
                else
                    qputenv(names[i], saved[i]);
            }
        });
        qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", dir.filePath(u"none"_s).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", dir.filePath(u"none"_s).toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");

        const QUrl url(address);
        QCOMPARE(desktopHandlesScheme(url.scheme()), std::optional<bool>(handled));
        if (!handled)
            QVERIFY(!DesktopUrlLauncher().launch(url, LaunchMode::ExternalApplication));
    }

    void onlyAReportedDisconnectionIsOffline_data() {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        QTest::addColumn<std::optional<R>>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<ConnectionType>("type");
        QTest::newRow("nothing reported") << std::optional<R>() << M::Unknown << ConnectionType::Other;
        QTest::newRow("reachability unknown")
            << std::optional<R>(R::Unknown) << M::Unknown << ConnectionType::Other;
        QTest::newRow("disconnected") << std::optional<R>(R::Disconnected) << M::WiFi << ConnectionType::None;
        QTest::newRow("local network on Wi-Fi")
            << std::optional<R>(R::Local) << M::WiFi << ConnectionType::Wifi;
        QTest::newRow("online by cable")
            << std::optional<R>(R::Online) << M::Ethernet << ConnectionType::Ethernet;
        QTest::newRow("online, cellular")
            << std::optional<R>(R::Online) << M::Cellular << ConnectionType::Mobile;
    }
    void onlyAReportedDisconnectionIsOffline() {
        QFETCH(std::optional<QNetworkInformation::Reachability>, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(ConnectionType, type);
        QCOMPARE(NetworkConnectivity::classify(reachability, medium), type);
    }

    void theDocumentsFolderIsCreatedWhenMissing() {
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(expected.startsWith(QDir::homePath())); // the test's own home, never the real one
        QDir(expected).removeRecursively();
        const std::optional<QString> folder = StandardDocumentsFolder().path();
        QCOMPARE(folder, expected);
        QVERIFY(QDir(expected).exists());
    }

    void theFilePickerOffersTheNineImageTypes() {
        QCOMPARE(DialogFilePicker::imageFilter(),
                 u"Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"_s);
        // PDF documents beside them, in the filter the dialog opens with.
        QCOMPARE(DialogFilePicker::openFilters().first(),
                 u"Images and PDF (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng *.pdf)"_s);
    }

    void theFilePickerReportsACancelledDialogAsNothing() {
        DialogFilePicker picker;
        std::optional<std::optional<PickedFile>> outcome;
        picker.pickImage(this, [&outcome](std::optional<PickedFile> file) { outcome = file; });
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QVERIFY(!outcome); // nothing until the dialog closes
        QCOMPARE(dialog->nameFilters(), DialogFilePicker::openFilters());
        dialog->reject();
        QTRY_VERIFY(outcome);
        QVERIFY(!*outcome);
    }

    // The save dialog starts in the folder given with the suggested name and the first filter,
    // asks before replacing a file, and answers with the path and the filter chosen.
    void theSaveDialogAnswersWithPathAndFilter_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void theSaveDialogAnswersWithPathAndFilter() {
        QFETCH(bool, accepted);
        const QString folder = QDir::current().absoluteFilePath(u"save-here"_s);
        QVERIFY(QDir().mkpath(folder));
        const QStringList filters = {u"Word (*.docx)"_s, u"Text (*.txt)"_s};
        DialogFilePicker picker;
        std::optional<std::optional<SaveTarget>> outcome;
        picker.pickSaveTarget(this, folder, u"متن.docx"_s, filters,
                              [&outcome](std::optional<SaveTarget> target) { outcome = target; });
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->nameFilters(), filters);
        QCOMPARE(dialog->directory().absolutePath(), folder);
        QCOMPARE(dialog->selectedNameFilter(), filters.first());
        if (!accepted) {
            dialog->reject();
            QTRY_VERIFY(outcome);
            QVERIFY(!*outcome);
            return;
        }
        dialog->selectNameFilter(filters.last());
        dialog->selectFile(folder + u"/نتیجه"_s);
        static_cast<QDialog*>(dialog)->accept(); // public as QDialog's slot
        QTRY_VERIFY(outcome);
        QVERIFY(outcome->has_value());
        QCOMPARE((*outcome)->path, folder + u"/نتیجه"_s);
        QCOMPARE((*outcome)->filter, filters.last());
    }

    void theWindowGetsItsOptionsInOrder() {
        QWidget window;
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        WidgetWindowManager manager;
        WindowOptions options;
        options.size = QSize(440, 640);
        options.minimumSize = QSize(400, 500);
        manager.apply(&window, options);
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.size(), QSize(440, 640));
        QCOMPARE(window.minimumSize(), QSize(400, 500));
        const QRect available = window.screen()->availableGeometry();
        QVERIFY((window.frameGeometry().center() - available.center()).manhattanLength() <= 1);
        manager.showAndFocus(&window);
        QVERIFY(window.isVisible());
        window.resize(100, 100);
        QCOMPARE(window.size(), QSize(400, 500)); // never below its minimum
    }

    void registrationProvidesEveryService() {
        PlatformServices services;
        registerPlatformServices(services);
        // Each is a real implementation and answers; the test's folders and key file are used.
        QVERIFY(services.secureStorage().write(u"UUID"_s, u"abc"_s));
        QCOMPARE(services.secureStorage().read(u"UUID"_s), u"abc"_s);
        QVERIFY(services.preferences().writeBool(u"b"_s, true));
        QCOMPARE(services.preferences().readBool(u"b"_s), true);
        services.clipboard().setText(u"متن"_s);
        QCOMPARE(services.clipboard().text(), u"متن"_s);
        QVERIFY(services.documentsFolder().path().has_value());
        QCOMPARE(services.screenQuery().primaryDisplaySize(), QGuiApplication::primaryScreen()->size());
        services.haptics().lightImpact();
        (void)services.connectivity().current();
        (void)services.windowManager();
        (void)services.filePicker();
        (void)services.urlLauncher();
    }
};

SCANVO_TEST_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
