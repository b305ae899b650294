#include "ui/toolkit/route_observer.h"

#include "ui/toolkit/route_aware.h"

#include <QWidget>

namespace scanvo {

RouteAware::~RouteAware() {
    const auto observers = m_observers;
    for (RouteObserver* observer : observers)
        observer->unsubscribe(this);
}

RouteObserver::~RouteObserver() {
    for (auto it = m_subscribers.cbegin(); it != m_subscribers.cend(); ++it) {
        for (RouteAware* subscriber : it.value())
            subscriber->m_observers.removeAll(this);
    }
    for (const auto& watch : std::as_const(m_routeWatches))
        QObject::disconnect(watch);
}

void RouteObserver::subscribe(RouteAware* subscriber, QWidget* route) {
    if (!subscriber || !route)
        return;
    auto& list = m_subscribers[route];
    if (list.contains(subscriber))
        return;
    list.append(subscriber);
    if (!subscriber->m_observers.contains(this))
        subscriber->m_observers.append(this);
    if (!m_routeWatches.contains(route)) {
        // A route that is destroyed without being popped (the window closing) leaves no entry.
        m_routeWatches.insert(route, QObject::connect(route, &QObject::destroyed, [this, route] {
                                  m_subscribers.remove(route);
                                  m_routeWatches.remove(route);
                              }));
    }
    subscriber->didPush();
}

void RouteObserver::unsubscribe(RouteAware* subscriber) {
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        it.value().removeAll(subscriber);
        if (it.value().isEmpty()) {
            QObject::disconnect(m_routeWatches.take(it.key()));
            it = m_subscribers.erase(it);
        } else {
            ++it;
        }
    }
    subscriber->m_observers.removeAll(this);
}

bool RouteObserver::isSubscribed(RouteAware* subscriber) const {
    for (const auto& list : m_subscribers) {
        if (list.contains(subscriber))
            return true;
    }
    return false;
}

void RouteObserver::tell(QWidget* route, void (RouteAware::*event)()) {
    // Over a copy, and only those still subscribed: a subscriber may unsubscribe itself or
    // another while it is being told.
    const QList<RouteAware*> subscribers = m_subscribers.value(route);
    for (RouteAware* subscriber : subscribers) {
        if (m_subscribers.value(route).contains(subscriber))
            (subscriber->*event)();
    }
}

void RouteObserver::didPush(QWidget* route, QWidget* previous) {
    Q_UNUSED(route);
    if (previous)
        tell(previous, &RouteAware::didPushNext);
}

void RouteObserver::didPop(QWidget* route, QWidget* previous) {
    tell(route, &RouteAware::didPop);
    if (previous)
        tell(previous, &RouteAware::didPopNext);
}

void RouteObserver::didRemove(QWidget* route, QWidget* previous) {
    Q_UNUSED(previous);
    tell(route, &RouteAware::didPop);
}

void RouteObserver::didReplace(QWidget* newRoute, QWidget* oldRoute) {
    Q_UNUSED(newRoute);
    tell(oldRoute, &RouteAware::didPop);
}

} // namespace scanvo
