// The settings page against a real scanvo-gateway: its news come with the startup data, one
// is deleted from the page, and the next startup data does not bring it back.

#include "core/gateway/gateway_client.h"
#include "core/records/notification_database.h"
#include "core/session/session_globals.h"
#include "core/session/session_store.h"
#include "core/startup/startup_fetch.h"
#include "platform/sealed_store.h"
#include "ui/notifications/notification_controller.h"
#include "ui/profile/profile_page.h"
#include "ui/toolkit/controller_registry.h"

#include "core/records/record_test_support.h"
#include "support/gateway_process.h"
#include "support/test_main.h"
#include "ui/page_test_support.h"

#include <QLabel>
#include <QPushButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestProfileGateway : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyAppLook(); }

    void aDeletedNewsItemDoesNotComeBack() {
        RecordEnvironment env;
        env.platform().setSecureStorage(std::make_shared<SealedStore>(
            env.dir.filePath(u"secure"_s), SealedStore::KeyPlace::KeyFileOnly, nullptr));
        auto* controller = ControllerRegistry::instance().putPermanent(
            std::make_unique<NotificationController>(env.app().notificationDatabase()));

        GatewayProcess gateway;
        QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
        const QString environmentFile = env.dir.filePath(u".env"_s);
        QVERIFY(writeAll(environmentFile, "APP_NAME=scanvo\n"));
        StartupFetch::Options options;
        options.gateway = GatewayConfig{gateway.origin(), QString::fromLatin1(gateway.signingKey()),
                                        QString::fromLatin1(gateway.clientToken())};
        options.environmentFile = environmentFile;
        const auto startup = [&] {
            StartupFetch fetch(env.app(), options);
            const auto answer =
                await<QJsonObject>([&](QObject* c, Completion<QJsonObject> d) { fetch.run(c, d); });
            QVERIFY2(answer.ok(), qPrintable(answer.ok() ? QString() : answer.error()));
            QVERIFY(awaitStatus([&](QObject*, StatusCompletion d) { controller->refresh(d); }).ok());
        };
        const auto listed = [&] {
            QStringList ids;
            for (const QJsonObject& r : controller->notificationList())
                ids.append(r.value(u"id"_s).toString());
            return ids;
        };

        startup();
        const QStringList before = listed();
        QVERIFY2(before.size() >= 2, qPrintable(before.join(u','))); // the gateway's sample news

        auto* page = new ProfilePage(env.app());
        PageWindow window(page);
        QList<QWidget*> rows = page->findChildren<QWidget*>(u"newsRow"_s);
        QTRY_COMPARE(int(rows.size()), int(before.size()));
        rows.first()->findChild<QPushButton*>(u"newsDelete"_s)->click();
        QTRY_VERIFY(window.topButton(u"حذف"_s));
        window.topButton(u"حذف"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"مورد حذف شد"_s);
        const QString deleted = before.first();
        QVERIFY(!listed().contains(deleted));

        startup(); // the next run's startup data still carries the item
        QVERIFY(!listed().contains(deleted));
        QCOMPARE(listed().size(), before.size() - 1);
        QVERIFY(gateway.stop());

        ControllerRegistry::instance().clear();
    }
};

SCANVO_TEST_MAIN(TestProfileGateway)
#include "tst_profile_gateway.moc"
