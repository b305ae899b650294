#pragma once

#include "ui/main_menu/main_menu_controller.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/page_view.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace scanvo::test {

// The four tabs as the main menu lays them out: a MainMenuController in the registry and a
// pager on its page controller that builds only the page in view. The main menu itself is
// not needed to show how the tabs and the home page work together.
struct MainMenuStandIn {
    using Builder = std::function<QWidget*(int)>;

    // `stacked`: a stacked widget that swaps in the page of the jump, in place of the page view.
    explicit MainMenuStandIn(Builder build, QSize size = QSize(480, 760), bool stacked = false) {
        navigator.resize(size);
        auto* root = new QWidget;
        controller = ControllerRegistry::instance().put<MainMenuController>(root);
        QObject::connect(controller->pageController(), &PageController::pageChanged, controller,
                         &MainMenuController::setSelectedIndex);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        if (stacked) {
            stack = new QStackedWidget(root);
            auto show = [this, build](int index) {
                if (current) {
                    stack->removeWidget(current);
                    current->deleteLater();
                }
                currentIndex = index;
                current = build(index);
                stack->addWidget(current);
                stack->setCurrentWidget(current);
            };
            QObject::connect(controller->pageController(), &PageController::pageChanged, stack, show);
            show(0);
            column->addWidget(stack);
        } else {
            pager = new PageView(controller->pageController(), 4, std::move(build), false, root);
            column->addWidget(pager);
        }
        navigator.push(root);
        navigator.show();
    }

    template <typename T>
    T* page(int index) const {
        if (stack)
            return index == currentIndex ? qobject_cast<T*>(current.data()) : nullptr;
        return qobject_cast<T*>(pager->pageWidget(index));
    }

    Navigator navigator;
    MainMenuController* controller = nullptr;
    PageView* pager = nullptr;
    QStackedWidget* stack = nullptr;
    QPointer<QWidget> current;
    int currentIndex = 0;
};

} // namespace scanvo::test
