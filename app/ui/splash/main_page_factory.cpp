#include "ui/splash/main_page_factory.h"

namespace scanvo {

namespace {
MainPageFactory& factory() {
    static MainPageFactory registered;
    return registered;
}
} // namespace

void setMainPageFactory(MainPageFactory made) {
    factory() = std::move(made);
}

QWidget* buildMainPage(const QJsonObject& startupData) {
    return factory() ? factory()(startupData) : nullptr;
}

} // namespace scanvo
