#include "ui/root/my_app.h"

#include "ui/root/app_wrapper.h"
#include "ui/toolkit/global_route_observer.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/themes.h"

#include <QVBoxLayout>

namespace scanvo {

QString MyApp::title() {
    return QStringLiteral(u"تبدیل عکس به متن - رازنو");
}

QLocale MyApp::appLocale() {
    return QLocale(QLocale::Persian, QLocale::Iran);
}

const ThemeData& MyApp::theme() {
    return lightTheme();
}

const ThemeData& MyApp::darkTheme() {
    return scanvo::darkTheme();
}

Qt::LayoutDirection MyApp::layoutDirectionFor(const QLocale& locale) {
    const QString language = QLocale::languageToCode(locale.language());
    static const QStringList rightToLeft{QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),
                                         QStringLiteral("ps"), QStringLiteral("ur")};
    return rightToLeft.contains(language) ? Qt::RightToLeft : Qt::LeftToRight;
}

MyApp::MyApp(const ScreenFactory& firstScreen, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("root"));
    // The title names the application to assistive tools; the window's own title is the host's.
    setAccessibleName(title());
    setLocale(appLocale());
    setLayoutDirection(layoutDirectionFor(appLocale()));
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(this);
    m_navigator->setRouteWrapper([](QWidget* content) { return new AppWrapper(content); });
    m_navigator->addObserver(&routeObserver());
    layout->addWidget(m_navigator);
    // An empty factory gives an empty first route, still wrapped.
    m_navigator->push(firstScreen);
}

} // namespace scanvo
