#pragma once

#include "ui/toolkit/navigator_observer.h"

#include <QHash>
#include <QList>
#include <QMetaObject>

namespace scanvo {

class RouteAware;

// A navigator observer that passes the changes of the stack on to the screens subscribed for
// a route: didPushNext when something (a screen, a dialog, a sheet) covers that route,
// didPopNext when it is uncovered, didPop when it leaves.
class RouteObserver : public NavigatorObserver {
public:
    RouteObserver() = default;
    ~RouteObserver() override;
    RouteObserver(const RouteObserver&) = delete;
    RouteObserver& operator=(const RouteObserver&) = delete;

    // Subscribes `subscriber` for `route` and tells it didPush() at once.
    void subscribe(RouteAware* subscriber, QWidget* route);
    void unsubscribe(RouteAware* subscriber);
    bool isSubscribed(RouteAware* subscriber) const;

    void didPush(QWidget* route, QWidget* previous) override;
    void didPop(QWidget* route, QWidget* previous) override;
    void didRemove(QWidget* route, QWidget* previous) override;
    void didReplace(QWidget* newRoute, QWidget* oldRoute) override;

private:
    // Calls `event` on each screen subscribed for `route`.
    void tell(QWidget* route, void (RouteAware::*event)());

    QHash<QWidget*, QList<RouteAware*>> m_subscribers;
    QHash<QWidget*, QMetaObject::Connection> m_routeWatches;
};

} // namespace scanvo
