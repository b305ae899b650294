#pragma once

#include "ui/shell/main_menu_controller.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/page_view.h"

#include <QVBoxLayout>

#include <functional>

namespace scanvo::test {

// The four tabs as the main menu lays them out: a MainMenuController in the registry and a
// pager on its page controller that builds only the page in view. The main menu itself is
// not needed to show how the tabs and the home page work together.
struct MainMenuStandIn {
    using Builder = std::function<QWidget*(int)>;

    explicit MainMenuStandIn(Builder build, QSize size = QSize(480, 760)) {
        navigator.resize(size);
        auto* root = new QWidget;
        controller = ControllerRegistry::instance().put<MainMenuController>(root);
        pager = new PageView(controller->pageController(), 4, std::move(build), false, root);
        QObject::connect(controller->pageController(), &PageController::pageChanged, controller,
                         &MainMenuController::setSelectedIndex);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(pager);
        navigator.push(root);
        navigator.show();
    }

    template <typename T>
    T* page(int index) const {
        return qobject_cast<T*>(pager->pageWidget(index));
    }

    Navigator navigator;
    MainMenuController* controller = nullptr;
    PageView* pager = nullptr;
};

} // namespace scanvo::test
