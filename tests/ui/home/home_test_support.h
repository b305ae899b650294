#pragma once

#include "core/session/session_globals.h"
#include "core/session/session_keys.h"
#include "core/session/session_store.h"
#include "ui/home/home_page.h"
#include "ui/services/destination_page_controller.h"
#include "ui/services/services_page.h"
#include "ui/toolkit/timer_source.h"

#include "core/capture/capture_test_support.h"
#include "support/given_file_picker.h"
#include "ui/main_menu/main_menu_stand_in.h"
#include "ui/services/services_test_support.h"

#include <QDateTime>

namespace scanvo::test {

// The home page inside the four tabs, on a hand-driven clock, with the real encrypted store
// in a temporary folder, the scriptable gateway, and the picker and launcher seams.
struct HomeFixture {
    explicit HomeFixture(QJsonObject data = {}, bool seenHelp = true)
        : startupData(std::move(data))
        , picker(std::make_shared<GivenFilePicker>())
        , launches(recordLaunches(env.platform())) {
        env.platform().setFilePicker(picker);
        if (seenHelp)
            env.app().session().set(keys::session::FirstTime, QStringLiteral("false"));
    }
    AppContext& app() { return env.app(); }

    HomePageTime time() {
        return HomePageTime{[this] { return now; }, &timers};
    }

    // Builds the tabs; the home page is tab 0 and the services page tab 1.
    void open(bool stackedPager = false) {
        menu = std::make_unique<MainMenuStandIn>(
            [this](int index) -> QWidget* {
                if (index == 0)
                    return new HomePage(app(), startupData, time());
                if (index == 1)
                    return new ServicesPage(app(), startupData);
                return new QWidget;
            },
            QSize(480, 760), stackedPager);
    }
    HomePage* home() const { return menu->page<HomePage>(0); }

    void storeLastConversion(qint64 msBeforeNow) {
        QVERIFY(env.storage->write(keys::secure::LastConversionTime, QString::number(now - msBeforeNow)));
    }

    GatewayEnvironment env;
    QJsonObject startupData;
    qint64 now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
    ManualTimerSource timers;
    std::shared_ptr<GivenFilePicker> picker;
    std::shared_ptr<RecordingUrlLauncher> launches;
    std::unique_ptr<MainMenuStandIn> menu;
};

} // namespace scanvo::test
