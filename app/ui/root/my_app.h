#pragma once

#include "ui/root/app_main.h"

#include <QLocale>
#include <QWidget>

namespace scanvo {

class Navigator;
struct ThemeData;

// The root of the application inside the main window: its navigator (observed by
// routeObserver(), every route wrapped in an AppWrapper) with the first screen, the title,
// the locale fa-IR and the layout direction that follows from it.
class MyApp : public QWidget {
    Q_OBJECT
public:
    enum class ThemeMode { Light, Dark };

    explicit MyApp(const ScreenFactory& firstScreen, QWidget* parent = nullptr);

    Navigator* navigator() const { return m_navigator; }

    static QString title();
    static QLocale appLocale();
    static ThemeMode themeMode() { return ThemeMode::Light; }
    static const ThemeData& theme();
    static const ThemeData& darkTheme();
    // The languages written right to left ("ar", "fa", "he", "ps", "ur") get that direction.
    static Qt::LayoutDirection layoutDirectionFor(const QLocale& locale);

private:
    Navigator* m_navigator;
};

} // namespace scanvo
