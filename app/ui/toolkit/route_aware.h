#pragma once

#include <QList>

namespace scanvo {

class RouteObserver;

// A screen that wants to know when its route is covered or uncovered subscribes to a
// RouteObserver (see route_observer.h). It is unsubscribed everywhere when it is destroyed.
class RouteAware {
public:
    virtual ~RouteAware();
    // Its route is on top: called on subscribing and when the route is pushed.
    virtual void didPush() {}
    // The route above it went away: it is on top again.
    virtual void didPopNext() {}
    // Another route (a screen, dialog or sheet) was pushed on top of it.
    virtual void didPushNext() {}
    // Its own route left the stack.
    virtual void didPop() {}

private:
    friend class RouteObserver;
    QList<RouteObserver*> m_observers;
};

} // namespace scanvo
