#include "ui/root/main_menu_pages.h"

#include "ui/history/ocr_records_page.h"
#include "ui/home/home_page.h"
#include "ui/profile/profile_page.h"
#include "ui/services/services_page.h"
#include "ui/splash/main_page_factory.h"

namespace scanvo {

QList<MainmenuPage::PageFactory> mainMenuPages(AppContext& context, const QJsonObject& startupData) {
    return {
        [&context, startupData] { return new HomePage(context, startupData); },
        [&context, startupData] { return new ServicesPage(context, startupData); },
        [&context] { return new OcrRecordsPage(context); },
        [&context] { return new ProfilePage(context); },
    };
}

void registerMainMenuAsMainPage(AppContext& context) {
    setMainPageFactory([&context](const QJsonObject& startupData) {
        return new MainmenuPage(context, startupData, mainMenuPages(context, startupData));
    });
}

} // namespace scanvo
