#include "ui/main_menu/main_menu_controller.h"

#include "ui/toolkit/page_controller.h"

namespace scanvo {

void MainMenuController::onInit() {
    Controller::onInit();
    m_pageController = new PageController(0, this);
}

void MainMenuController::onClose() {
    delete m_pageController.data();
    Controller::onClose();
}

void MainMenuController::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged(index);
}

void MainMenuController::changePage(int index) {
    setSelectedIndex(index);
    if (m_pageController)
        m_pageController->jumpToPage(index);
}

} // namespace scanvo
