// The settings page on the real notification store and the real encrypted store in a
// temporary folder, with the recording URL launcher and share sheet, on the offscreen platform.

#include "core/records/notification_database.h"
#include "core/session/session_globals.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "core/settings/settings.h"
#include "platform/sealed_store.h"
#include "platform/secure_storage.h"
#include "ui/notifications/beautiful_message_dialog.h"
#include "ui/notifications/notification_controller.h"
#include "ui/profile/profile_page.h"
#include "ui/profile/store_selection_sheet.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/toggle_switch.h"

#include "core/records/record_test_support.h"
#include "support/test_main.h"
#include "ui/page_test_support.h"
#include "ui/result/result_screen_fixture.h"

#include <QLabel>
#include <QPushButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime storeNow(QDate(2030, 5, 1), QTime(9, 0), Qt::LocalTime);

// An encrypted store whose disk refuses every write: reads give what was there before.
class RefusingSecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& key) override {
        return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    bool write(const QString&, const QString&) override { return false; }
    QHash<QString, QString> values;
};

} // namespace

class TestProfilePage : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;
    std::shared_ptr<SecureStorage> m_secure;
    PlatformSeams m_seams;
    NotificationController* m_controller = nullptr;
    qint64 m_tick = 0; // seconds after storeNow: later insertions are listed first

    NotificationDatabase& db() { return m_env->app().notificationDatabase(); }

    void insert(const QString& id, const QString& title, const QString& body = u"متن خبر"_s) {
        const qint64 usecs = storeNow.addSecs(++m_tick).toMSecsSinceEpoch() * 1000;
        db().setClock([usecs] { return usecs; });
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db().init(c, d); }).ok());
        QVERIFY(await<qint64>([&](QObject* c, Completion<qint64> d) {
                    db().insertNotification(id, title, body, QString(), u"https://example.org/"_s + id,
                                            u"2030-06-01 00:00:00"_s, c, d);
                }).ok());
    }
    void markRead(const QString& id) {
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { db().markAsRead(id, c, d); }).ok());
    }
    void refresh() {
        QVERIFY(awaitStatus([&](QObject*, StatusCompletion d) { m_controller->refresh(d); }).ok());
    }
    QStringList listedIds() const {
        QStringList ids;
        for (const QJsonObject& r : m_controller->notificationList())
            ids.append(r.value(u"id"_s).toString());
        return ids;
    }
    QStringList storedIds() {
        auto all = await<QList<QJsonObject>>(
            [&](QObject* c, Completion<QList<QJsonObject>> d) { db().getAllNotifications(c, d); });
        QStringList ids;
        if (all.ok()) {
            for (const QJsonObject& r : all.value())
                ids.append(r.value(u"id"_s).toString());
        }
        return ids;
    }
    static QList<QWidget*> rows(const ProfilePage* page) {
        QList<QWidget*> shown;
        for (QWidget* row : page->findChildren<QWidget*>(u"newsRow"_s)) {
            if (row->isVisibleTo(page))
                shown.append(row);
        }
        return shown;
    }
    static bool visible(const ProfilePage* page, const QString& name) {
        auto* widget = page->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(page);
    }
    static void tap(QWidget* widget) {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void useSealedStore(const std::optional<QString>& stored) {
        auto sealed = std::make_shared<SealedStore>(m_env->dir.filePath(u"secure"_s),
                                                    SealedStore::KeyPlace::KeyFileOnly, nullptr);
        if (stored)
            QVERIFY(sealed->write(keys::secure::SaveToHistory, *stored));
        m_secure = sealed;
        m_env->platform().setSecureStorage(m_secure);
    }

private slots:
    void initTestCase() { applyAppLook(); }
    void init() {
        m_env = std::make_unique<RecordEnvironment>();
        m_tick = 0;
        db().setClock([] { return storeNow.toMSecsSinceEpoch() * 1000; });
        useSealedStore(std::nullopt);
        m_seams = PlatformSeams();
        m_seams.install(m_env->platform());
        m_controller =
            ControllerRegistry::instance().putPermanent(std::make_unique<NotificationController>(db()));
        Settings settings;
        settings.websiteUrl = u"https://raznu.example"_s;
        settings.telegramChannelUrl = u"https://t.me/channel"_s;
        settings.telegramBotUrl = u"https://t.me/bot"_s;
        settings.instagramUrl = u"https://instagram.example/raznu"_s;
        settings.xUrl = u"https://x.example/raznu"_s;
        settings.linkedinUrl = u"https://linkedin.example/company/raznu"_s;
        settings.googlePlayUrl = u"https://play.google.com"_s;
        m_env->app().setSettings(settings);
    }
    void cleanup() {
        Notices::instance().clear();
        ControllerRegistry::instance().clear();
        m_env.reset();
    }

    // ---- the history switch ----

    void theSwitchShowsTheStoredSetting_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << std::optional<QString>() << true;
        QTest::newRow("false") << std::optional<QString>(u"false"_s) << false;
        QTest::newRow("true") << std::optional<QString>(u"true"_s) << true;
        QTest::newRow("another text") << std::optional<QString>(u"FALSE"_s) << true;
    }
    void theSwitchShowsTheStoredSetting() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, on);
        useSealedStore(stored);
        ProfilePage page(m_env->app());
        QVERIFY(!page.historySwitch()->isChecked()); // off until the stored value is read
        QTRY_COMPARE(page.historySwitch()->isChecked(), on);
        QCOMPARE(page.saveToHistory(), on);
    }

    void turningTheSwitchWritesIt() {
        ProfilePage page(m_env->app());
        QTRY_VERIFY(page.historySwitch()->isChecked());
        page.historySwitch()->click();
        QVERIFY(!page.historySwitch()->isChecked());
        QCOMPARE(m_secure->read(keys::secure::SaveToHistory), std::optional<QString>(u"false"_s));
        page.historySwitch()->click();
        QCOMPARE(m_secure->read(keys::secure::SaveToHistory), std::optional<QString>(u"true"_s));
    }

    // The stored "false" is read when the page is made and arrives after the user has turned
    // the switch on: the user's choice stays, on screen and in the store.
    void theFirstReadArrivingAfterATurnIsIgnored() {
        useSealedStore(u"false"_s);
        ProfilePage page(m_env->app());
        page.historySwitch()->click();
        QVERIFY(page.historySwitch()->isChecked());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(page.historySwitch()->isChecked());
        QCOMPARE(m_secure->read(keys::secure::SaveToHistory), std::optional<QString>(u"true"_s));
    }

    void aRefusedWriteShowsTheStoredValueAgain() {
        auto refusing = std::make_shared<RefusingSecureStorage>();
        refusing->values.insert(keys::secure::SaveToHistory, u"true"_s);
        m_env->platform().setSecureStorage(refusing);
        DiagnosticLines log;
        ProfilePage page(m_env->app());
        QTRY_VERIFY(page.historySwitch()->isChecked());
        page.historySwitch()->click();
        QVERIFY(page.historySwitch()->isChecked()); // "false" never reached the store
        QCOMPARE(log.lines.size(), 1);
    }

    // ---- news and notifications ----

    void bodyPreview_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("preview");
        QTest::newRow("exactly 40") << QString(40, u'م') << QString(40, u'م');
        QTest::newRow("41") << QString(41, u'م') << QString(40, u'م') + u"..."_s;
        QTest::newRow("line feeds bring it under 40")
            << QString(20, u'a') + QString(25, u'\n') << QString(20, u'a') + u"..."_s;
        QTest::newRow("emoji at the cut")
            << QString(39, u'a') + u"\U0001F4F0"_s + u"bb"_s << QString(39, u'a') + u"..."_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void bodyPreview() {
        QFETCH(QString, body);
        QFETCH(QString, preview);
        QCOMPARE(ProfilePage::bodyPreview(body), preview);
    }

    void newsRowsShowTheUnreadMark() {
        insert(u"old"_s, u"خبر خوانده شده"_s, u"این خبر را پیش از این خوانده\u200cاید و علامت جدید ندارد."_s);
        markRead(u"old"_s);
        insert(u"new"_s, u"نسخه تازه"_s, u"نسخه تازه برنامه با تبدیل سریع\u200cتر و دقت بیشتر آماده شد."_s);
        refresh();
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        QTRY_COMPARE(rows(page).size(), 2);
        QVERIFY(visible(page, u"newsDeleteAll"_s));
        QVERIFY(!visible(page, u"newsEmpty"_s));
        QCOMPARE(page->findChild<QWidget*>(u"newsList"_s)->height(), 170);
        const QList<QWidget*> shown = rows(page);
        QCOMPARE(shown.at(0)->findChild<QLabel*>(u"newsTitle"_s)->text(), u"نسخه تازه"_s);
        QVERIFY(shown.at(0)->findChild<QLabel*>(u"newsUnread"_s));
        QCOMPARE(shown.at(0)->findChild<QLabel*>(u"newsUnread"_s)->text(), u"● جدید"_s);
        QVERIFY(!shown.at(1)->findChild<QLabel*>(u"newsUnread"_s));
        QCOMPARE(shown.at(1)->findChild<QLabel*>(u"newsPreview"_s)->text(),
                 ProfilePage::bodyPreview(u"این خبر را پیش از این خوانده\u200cاید و علامت جدید ندارد."_s));
        saveScreenshot(&window.window, u"profile_news"_s);
    }

    void openingANotificationDropsItsMarkAtOnce() {
        insert(u"n1"_s, u"عنوان"_s);
        refresh();
        QVERIFY(m_controller->hasUnread());
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        QTRY_COMPARE(rows(page).size(), 1);
        tap(rows(page).at(0)->findChild<QWidget*>(u"newsText"_s));
        // At once, before the store has answered.
        QVERIFY(!rows(page).isEmpty());
        QVERIFY(!rows(page).at(0)->findChild<QLabel*>(u"newsUnread"_s));
        QTRY_VERIFY(qobject_cast<BeautifulMessageDialog*>(window.navigator->top()));
        QVERIFY(!m_controller->hasUnread());
        QCOMPARE(m_controller->notificationList().at(0).value(u"read"_s), QJsonValue(true));
    }

    void deletingTheLastItem() {
        insert(u"only"_s, u"تنها خبر"_s);
        refresh();
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        QTRY_COMPARE(rows(page).size(), 1);
        rows(page).at(0)->findChild<QPushButton*>(u"newsDelete"_s)->click();
        QTRY_VERIFY(window.topButton(u"حذف"_s));
        window.topButton(u"حذف"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"مورد حذف شد"_s);
        QCOMPARE(Notices::instance().currentNotice()->background, Notice::successColour());
        QVERIFY(rows(page).isEmpty());
        QVERIFY(!visible(page, u"newsDeleteAll"_s));
        QVERIFY(visible(page, u"newsEmpty"_s));
        QVERIFY(storedIds().isEmpty());
        QCOMPARE(m_env->storedList(keys::prefs::DeletedMessages),
                 std::optional<QStringList>(QStringList{u"only"_s}));
    }

    // Deletions that meet: each removes the entry that holds its record, wherever it stands
    // by then, and none when it has gone already.
    void deletionsActOnTheirOwnEntry_data() {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("two in flight")
            << QList<int>{0, 1} << QStringList{u"c"_s, u"b"_s} << QStringList{u"a"_s};
        QTest::newRow("a position that moved")
            << QList<int>{0} << QStringList{u"a"_s} << (QStringList{u"c"_s, u"b"_s});
        QTest::newRow("the same twice")
            << QList<int>{2, 2} << QStringList{u"a"_s, u"a"_s} << (QStringList{u"c"_s, u"b"_s});
    }
    void deletionsActOnTheirOwnEntry() {
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, left);
        insert(u"a"_s, u"A"_s);
        insert(u"b"_s, u"B"_s);
        insert(u"c"_s, u"C"_s);
        refresh();
        QCOMPARE(listedIds(), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        // What stays must never leave the list, not even for a moment between two answers.
        QStringList wronglyRemoved;
        connect(m_controller, &NotificationController::notificationListChanged, page, [&] {
            for (const QString& id : left) {
                if (!listedIds().contains(id))
                    wronglyRemoved.append(id);
            }
        });
        for (int i = 0; i < positions.size(); ++i)
            page->deleteRecord(positions.at(i), ids.at(i));
        QTRY_COMPARE(storedIds(), left);
        QTRY_COMPARE(listedIds(), left);
        QTRY_COMPARE(rows(page).size(), int(left.size()));
        QVERIFY2(wronglyRemoved.isEmpty(), qPrintable(wronglyRemoved.join(u' ')));
    }

    void deleteAllEmptiesTheList() {
        insert(u"a"_s, u"A"_s);
        insert(u"b"_s, u"B"_s);
        refresh();
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        QTRY_VERIFY(visible(page, u"newsDeleteAll"_s));
        page->findChild<QPushButton*>(u"newsDeleteAll"_s)->click();
        QTRY_VERIFY(window.topButton(u"حذف همه"_s));
        window.topButton(u"حذف همه"_s)->click();
        QTRY_VERIFY(listedIds().isEmpty());
        QTRY_VERIFY(visible(page, u"newsEmpty"_s));
        QVERIFY(!visible(page, u"newsDeleteAll"_s));
        QVERIFY(storedIds().isEmpty());
        QCOMPARE(m_env->storedList(keys::prefs::DeletedMessages),
                 std::optional<QStringList>((QStringList{u"a"_s, u"b"_s})));
        QCOMPARE(currentNoticeText(), QString()); // no notice on success
    }

    void aDeletionThatFailsSaysSo() {
        insert(u"a"_s, u"A"_s);
        refresh();
        m_env->breakPreferences();
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        page->deleteRecord(0, u"a"_s);
        QTRY_COMPARE(currentNoticeText(), u"خطا در حذف"_s);
        QCOMPARE(Notices::instance().currentNotice()->background, Notice::errorColour());
    }

    // ---- useful options and links ----

    void theStoreSheetLaunchesTheStore_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handled");
        QTest::newRow("Google Play, opened")
            << 0 << u"https://play.google.com/store/apps/details?id=raznu.scanvo"_s << true;
        QTest::newRow("Cafe Bazaar, no handler") << 1 << u"bazaar://details?id=raznu.scanvo"_s << false;
        QTest::newRow("Myket, no handler") << 2 << u"myket://details?id=raznu.scanvo"_s << false;
    }
    void theStoreSheetLaunchesTheStore() {
        QFETCH(int, row);
        QFETCH(QString, address);
        QFETCH(bool, handled);
        m_seams.launcher->answer = handled;
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        tap(page->findChild<QWidget*>(u"optionRate"_s));
        QTRY_VERIFY(qobject_cast<StoreSelectionSheet*>(window.navigator->top()));
        auto* sheet = qobject_cast<StoreSelectionSheet*>(window.navigator->top());
        const QList<QLabel*> badges = sheet->findChildren<QLabel*>(u"storeBadge"_s);
        QCOMPARE(badges.size(), 3);
        for (QLabel* badge : badges)
            QVERIFY(!badge->pixmap().isNull());
        if (row == 1)
            saveScreenshot(&window.window, u"profile_store_sheet"_s);
        tap(sheet->findChild<QWidget*>(u"storeRow%1"_s.arg(row)));
        QTRY_VERIFY(!window.overlayOnTop());
        QCOMPARE(m_seams.launcher->launches.size(), 1);
        QCOMPARE(m_seams.launcher->launches.at(0).url, QUrl(address));
        QCOMPARE(m_seams.launcher->launches.at(0).mode, LaunchMode::ExternalApplication);
        if (handled) {
            QCOMPARE(currentNoticeText(), QString());
            return;
        }
        QTRY_COMPARE(currentNoticeText(), u"برنامه مورد نظر یافت نشد."_s);
        const Notice* notice = Notices::instance().currentNotice();
        QCOMPARE(notice->background, Notice::errorColour());
        QCOMPARE(notice->icon, u"error"_s);
        QCOMPARE(notice->duration, std::chrono::milliseconds(2000));
    }

    void gatewayAddressesOpenOnlyAsWebAddresses_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("API page") << u"optionApi"_s << keys::session::ApiPage
                                  << QJsonValue(u"https://gw.example/api"_s) << u"https://gw.example/api"_s;
        QTest::newRow("support over http")
            << u"optionSupport"_s << keys::session::SupportURL << QJsonValue(u"http://gw.example/support"_s)
            << u"http://gw.example/support"_s;
        QTest::newRow("about us") << u"linkAbout"_s << keys::session::AboutusURL
                                  << QJsonValue(u"https://gw.example/about"_s)
                                  << u"https://gw.example/about"_s;
        QTest::newRow("a file address") << u"optionSupport"_s << keys::session::SupportURL
                                        << QJsonValue(u"file:///etc/passwd"_s) << QString();
        QTest::newRow("a script") << u"optionApi"_s << keys::session::ApiPage
                                  << QJsonValue(u"javascript:alert(1)"_s) << QString();
        QTest::newRow("absent") << u"linkAbout"_s << keys::session::AboutusURL
                                << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("not text") << u"optionApi"_s << keys::session::ApiPage << QJsonValue(7) << QString();
    }
    void gatewayAddressesOpenOnlyAsWebAddresses() {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, opened);
        if (!stored.isUndefined())
            m_env->app().session().set(key, stored);
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        tap(page->findChild<QWidget*>(row));
        if (opened.isEmpty()) {
            QVERIFY(m_seams.launcher->launches.isEmpty());
            return;
        }
        QCOMPARE(m_seams.launcher->launches.size(), 1);
        QCOMPARE(m_seams.launcher->launches.at(0).url, QUrl(opened));
        QCOMPARE(m_seams.launcher->launches.at(0).mode, LaunchMode::InAppBrowserView);
    }

    void theWebsiteAndSocialButtonsOpenTheirSettings_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opened");
        QTest::newRow("website") << u"linkWebsite"_s << u"https://raznu.example"_s;
        QTest::newRow("Telegram channel") << u"socialTelegramChannel"_s << u"https://t.me/channel"_s;
        QTest::newRow("Telegram bot") << u"socialTelegramBot"_s << u"https://t.me/bot"_s;
        QTest::newRow("Instagram") << u"socialInstagram"_s << u"https://instagram.example/raznu"_s;
        QTest::newRow("X") << u"socialX"_s << u"https://x.example/raznu"_s;
        QTest::newRow("LinkedIn") << u"socialLinkedin"_s << u"https://linkedin.example/company/raznu"_s;
    }
    void theWebsiteAndSocialButtonsOpenTheirSettings() {
        QFETCH(QString, button);
        QFETCH(QString, opened);
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        if (button.startsWith(u"social"_s)) {
            auto* picture = page->findChild<QWidget*>(button)->findChild<QLabel*>();
            QVERIFY(picture && !picture->pixmap().isNull());
        }
        tap(page->findChild<QWidget*>(button));
        QCOMPARE(m_seams.launcher->launches.size(), 1);
        QCOMPARE(m_seams.launcher->launches.at(0).url, QUrl(opened));
    }

    void sharingSendsTheThreeLines() {
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        tap(page->findChild<QWidget*>(u"optionShare"_s));
        QCOMPARE(m_seams.haptics->light, 1);
        QCOMPARE(m_seams.share->shared.size(), 1);
        const QStringList lines = m_seams.share->shared.at(0).split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(
            lines.at(0),
            u"سلام. با استفاده از این سایت می\u200cتونی عکس و PDF فارسی رو بدون بهم ریختگی به ورد قابل ویرایش تبدیل کنی."_s);
        QCOMPARE(lines.at(1), u"اپلیکیشن کاملا رایگان هم داره. آدرس سایتش :"_s);
        QCOMPARE(lines.at(2), u"https://raznu.example"_s);
    }

    void theUsageHelpOpensTheSlider() {
        m_env->app().globals().UsageHelpimageList = {u"http://127.0.0.1:9/a.png"_s,
                                                     u"http://127.0.0.1:9/b.png"_s};
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page);
        tap(page->findChild<QWidget*>(u"optionHelp"_s));
        QTRY_VERIFY(qobject_cast<ImageSliderDialog*>(window.navigator->top()));
        QVERIFY(qobject_cast<ImageSliderDialog*>(window.navigator->top())->nextButton());
    }

    void aReadAndAnEmptyPageScreenshot() {
        auto* page = new ProfilePage(m_env->app());
        PageWindow window(page, QSize(480, 1250));
        QTRY_VERIFY(visible(page, u"newsEmpty"_s));
        QVERIFY(!visible(page, u"newsDeleteAll"_s));
        saveScreenshot(&window.window, u"profile_whole"_s);
    }
};

SCANVO_TEST_MAIN(TestProfilePage)
#include "tst_profile_page.moc"
