#pragma once

class QWidget;

namespace scanvo {

// Told by a Navigator about every change of its stack. Routes are the screens (or dialog and
// sheet contents) as they were handed to the navigator; `previous` is the route under them,
// null when there is none.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(QWidget* route, QWidget* previous) = 0;
    virtual void didPop(QWidget* route, QWidget* previous) = 0;
    // `route` left the stack from under the top (closed by its own button or by its owner).
    virtual void didRemove(QWidget* route, QWidget* previous) = 0;
    virtual void didReplace(QWidget* newRoute, QWidget* oldRoute) = 0;
};

} // namespace scanvo
