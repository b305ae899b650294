#include "ui/root/main_menu_pages.h"

#include "ui/history/ocr_records_page.h"
#include "ui/home/home_page.h"
#include "ui/profile/profile_page.h"
#include "ui/services/services_page.h"
#include "ui/splash/main_page_factory.h"

namespace scanvo {

QList<MainmenuPage::PageFactory> mainMenuPages(const QJsonObject& startupData) {
    return {
        [startupData] { return new HomePage(startupData); },
        [startupData] { return new ServicesPage(startupData); },
        [] { return new OcrRecordsPage; },
        [] { return new ProfilePage; },
    };
}

void registerMainMenuAsMainPage() {
    setMainPageFactory([](const QJsonObject& startupData) {
        return new MainmenuPage(startupData, mainMenuPages(startupData));
    });
}

} // namespace scanvo
