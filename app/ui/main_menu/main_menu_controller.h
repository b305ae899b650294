#pragma once

#include "ui/toolkit/controller.h"
#include "ui/toolkit/page_controller.h"

#include <QPointer>

namespace scanvo {

// Which of the main menu's four tabs is selected (0 home, 1 services, 2 history, 3 profile),
// and the controller of the pager that shows them. The main menu registers it and builds its
// pager on `pageController`; the home page finds it to switch to the services tab.
class MainMenuController : public Controller {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
public:
    using Controller::Controller;

    void onInit() override;
    void onClose() override;

    int selectedIndex() const { return m_selectedIndex; }
    // The pager's own settling (a swipe) reports here; changePage also moves the pager.
    void setSelectedIndex(int index);
    // Null before onInit and after onClose.
    PageController* pageController() const { return m_pageController; }

    // Selects the tab and makes the pager jump to its page at once, without animation.
    void changePage(int index);

signals:
    void selectedIndexChanged(int index);

private:
    int m_selectedIndex = 0;
    QPointer<PageController> m_pageController;
};

} // namespace scanvo
