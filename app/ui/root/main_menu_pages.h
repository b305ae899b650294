#pragma once

#include "ui/main_menu/mainmenu_page.h"

#include <QJsonObject>
#include <QList>

namespace scanvo {

class AppContext;

// The main menu's four pages for this startup data: home, services, history, profile and
// settings. The root puts them together, so that no feature page builds another.
QList<MainmenuPage::PageFactory> mainMenuPages(AppContext& context, const QJsonObject& startupData);

// Registers the main menu with those pages as the page the splash screen hands over to.
void registerMainMenuAsMainPage(AppContext& context);

} // namespace scanvo
