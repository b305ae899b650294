#pragma once

#include <QJsonObject>

#include <functional>

class QWidget;

namespace scanvo {

// The screen the splash screen hands over to: the main menu registers how it is built, so
// that the start-up screens do not depend on the pages behind it.
using MainPageFactory = std::function<QWidget*(const QJsonObject& startupData)>;

void setMainPageFactory(MainPageFactory factory);
// The main page for this startup data, or null when no factory is registered.
QWidget* buildMainPage(const QJsonObject& startupData);

} // namespace scanvo
