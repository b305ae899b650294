#pragma once

#include "ui/toolkit/theme_colours.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace scanvo {

class NavigatorObserver;

enum class RouteKind { Page, Dialog, Sheet };

// How a dialog or bottom sheet behaves over its scrim.
struct OverlayOptions {
    // A tap on the scrim and the back action close it. When false, both are refused.
    bool dismissible = true;
    QColor scrim = colours::scrim;
};

// One per main window: the stack of routes (screens as QWidgets), with dialogs and bottom
// sheets drawn inside the window over a scrim.
//
//   Navigator::of(this)->push(new CropPage(bytes), this, [this](const QVariant& r) { ... });
//   Navigator::of(this)->pop(result);            // the topmost route, whatever its kind
//   Navigator::of(this)->close(this, result);    // the route holding `this`, wherever it is
//
// A route is identified by the widget handed in (or built by the factory). The navigator
// takes ownership; a route that leaves the stack is deleted later (deleteLater), after its
// result callback has been queued. A result callback runs on a later turn of the event loop,
// and not at all when its context object has gone. Leaving a route without a result (the
// back action, a tap on the scrim, being replaced) gives an invalid QVariant.
//
// The back action (Escape, Alt+Left, the mouse's back button) pops the topmost route, except
// that the first route never leaves, a dialog or sheet that is not dismissible refuses it,
// and a screen can refuse it with interceptBack() (it is told instead). Screens do not bind
// Escape themselves: two shortcuts on one key cancel each other out.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const QVariant&)>;
    using ScreenFactory = std::function<QWidget*()>;
    using RouteWrapper = std::function<QWidget*(QWidget* content)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds `widget` (or the one inside the window `widget` is), or null.
    static Navigator* of(const QWidget* widget);

    // Every route's content is handed to `wrapper`, which returns the widget that is shown
    // (it must make `content` its descendant). Set it before the first push.
    void setRouteWrapper(RouteWrapper wrapper);
    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    QWidget* push(QWidget* screen, QObject* context = nullptr, ResultCallback onResult = {});
    // Builds the screen inside a controller build scope: controllers it puts without an
    // owner belong to this route.
    QWidget* push(const ScreenFactory& build, QObject* context = nullptr, ResultCallback onResult = {});
    // Puts `screen` in the place of the topmost route, which gets `oldResult`.
    QWidget* replace(QWidget* screen, QObject* context = nullptr, ResultCallback onResult = {},
                     const QVariant& oldResult = {});
    QWidget* replace(const ScreenFactory& build, QObject* context = nullptr, ResultCallback onResult = {},
                     const QVariant& oldResult = {});

    QWidget* showDialog(QWidget* content, const OverlayOptions& options = {}, QObject* context = nullptr,
                        ResultCallback onResult = {});
    QWidget* showBottomSheet(QWidget* content, const OverlayOptions& options = {}, QObject* context = nullptr,
                             ResultCallback onResult = {});

    // Pops the topmost route; false when only the first route is left.
    bool pop(const QVariant& result = {});
    // Closes the route that holds `widget` (a dialog's own button), wherever it is in the
    // stack; false when it is no route of this navigator or it is the first route.
    bool close(const QWidget* widget, const QVariant& result = {});
    // The back action; true when a route was popped.
    bool back();

    // While `screen` is on top, the back action does not pop it but calls `onBack`.
    static void interceptBack(QWidget* screen, std::function<void()> onBack);

    int depth() const { return int(m_routes.size()); }
    QWidget* top() const;
    QWidget* routeAt(int index) const;
    bool contains(const QWidget* route) const;
    RouteKind kindOf(const QWidget* route) const;
    // The route that holds `widget`, or null.
    QWidget* routeOf(const QWidget* widget) const;

signals:
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> content;
        QPointer<QWidget> host;
        RouteKind kind = RouteKind::Page;
        OverlayOptions options;
        QPointer<QObject> context;
        ResultCallback onResult;
    };
    class Overlay;

    QWidget* pushRoute(Route route);
    Route makeRoute(QWidget* content, RouteKind kind, const OverlayOptions& options, QObject* context,
                    ResultCallback onResult);
    QWidget* wrap(QWidget* content);
    void finish(Route route, const QVariant& result);
    void removeAt(int index, const QVariant& result);
    void updateVisibility();
    void layoutHost(const Route& route);
    void focusRoute(const Route& route);
    void scrimTapped(QWidget* content);
    void relayout(QWidget* host);
    void forgetDeleted(const QWidget* content);
    QWidget* build(const ScreenFactory& build);
    int indexOf(const QWidget* route) const;

    QList<Route> m_routes;
    QList<NavigatorObserver*> m_observers;
    RouteWrapper m_wrapper;
    QObject m_deletionWatch;
};

} // namespace scanvo
