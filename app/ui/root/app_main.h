#pragma once

#include <functional>

class QCoreApplication;
class QLocale;
class QWidget;

namespace scanvo {

class AppContext;

using ScreenFactory = std::function<QWidget*()>;

// The application's main(): registers what must exist before any screen, starts
// setupWindow() without waiting for it and builds the root inside `window` (the main
// window the host created, still hidden), its screens on `context`. `firstScreen` builds the
// root's first screen; an empty factory means the application's own first screen.
void appMain(AppContext& context, QWidget* window, ScreenFactory firstScreen = {});

// Loads Qt's own translations for `locale` (its dialogs' labels); one diagnostic line when
// there are none.
void installQtTranslations(QCoreApplication& app, const QLocale& locale);

} // namespace scanvo
