#include "ui/toolkit/navigator.h"

#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/navigator_observer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

namespace scanvo {

namespace {

const char* const interceptorName = "scanvo-back-interceptor";

class BackInterceptor : public QObject {
public:
    BackInterceptor(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , onBack(std::move(action)) {
        setObjectName(QString::fromLatin1(interceptorName));
    }
    std::function<void()> onBack;
};

BackInterceptor* interceptorOf(const QWidget* screen) {
    if (!screen)
        return nullptr;
    const auto children = screen->children();
    for (QObject* child : children) {
        if (child->objectName() == QLatin1String(interceptorName))
            return static_cast<BackInterceptor*>(child);
    }
    return nullptr;
}

// The space kept free around a dialog and above a sheet.
constexpr int dialogMargin = 24;
constexpr double sheetMaxHeight = 0.9;

} // namespace

// The layer of a dialog or a sheet: it covers the navigator, draws the scrim and takes every
// tap that misses the content, so nothing under it can be reached.
class Navigator::Overlay : public QWidget {
public:
    Overlay(Navigator* navigator, QColor scrim)
        : QWidget(navigator)
        , m_navigator(navigator)
        , m_scrim(scrim) {
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("scanvo-scrim"));
    }
    void setContent(QWidget* content, QWidget* body) {
        m_content = content;
        m_body = body;
    }
    QWidget* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_scrim);
    }
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (m_body && m_body->geometry().contains(event->position().toPoint()))
            return;
        m_navigator->scrimTapped(m_content);
    }
    bool event(QEvent* event) override {
        // The content asked for another size (its state changed): place it again.
        if (event->type() == QEvent::LayoutRequest)
            m_navigator->relayout(this);
        return QWidget::event(event);
    }

private:
    Navigator* m_navigator;
    QColor m_scrim;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_body;
};

Navigator::Navigator(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("navigator"));
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &Navigator::back);
    }
    qApp->installEventFilter(this);
}

Navigator::~Navigator() {
    if (qApp)
        qApp->removeEventFilter(this);
    // The routes go with the navigator, their callbacks uncalled. They are deleted here, while
    // the stack they might look for still exists (empty).
    const QList<Route> routes = std::exchange(m_routes, {});
    for (const Route& route : routes)
        delete route.host.data();
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    }
    if (widget)
        return widget->window()->findChild<Navigator*>();
    return nullptr;
}

void Navigator::setRouteWrapper(RouteWrapper wrapper) {
    m_wrapper = std::move(wrapper);
}

void Navigator::addObserver(NavigatorObserver* observer) {
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer) {
    m_observers.removeAll(observer);
}

QWidget* Navigator::build(const ScreenFactory& build) {
    ControllerRegistry::BuildScope scope;
    QWidget* screen = build ? build() : nullptr;
    if (!screen)
        screen = new QWidget;
    scope.bind(screen);
    return screen;
}

QWidget* Navigator::push(QWidget* screen, QObject* context, ResultCallback onResult) {
    if (!screen)
        screen = new QWidget;
    if (contains(screen))
        return screen; // a route is on the stack once
    return pushRoute(makeRoute(screen, RouteKind::Page, {}, context, std::move(onResult)));
}

QWidget* Navigator::push(const ScreenFactory& factory, QObject* context, ResultCallback onResult) {
    return push(build(factory), context, std::move(onResult));
}

QWidget* Navigator::replace(QWidget* screen, QObject* context, ResultCallback onResult,
                            const QVariant& oldResult) {
    if (!screen)
        screen = new QWidget;
    if (m_routes.isEmpty() || contains(screen))
        return push(screen, context, std::move(onResult));
    Route old = m_routes.takeLast();
    Route route = makeRoute(screen, RouteKind::Page, {}, context, std::move(onResult));
    m_routes.append(route);
    layoutHost(route);
    route.host->show();
    updateVisibility();
    focusRoute(route);
    for (NavigatorObserver* observer : std::as_const(m_observers))
        observer->didReplace(screen, old.content);
    finish(old, oldResult);
    emit stackChanged();
    return screen;
}

QWidget* Navigator::replace(const ScreenFactory& factory, QObject* context, ResultCallback onResult,
                            const QVariant& oldResult) {
    return replace(build(factory), context, std::move(onResult), oldResult);
}

QWidget* Navigator::showDialog(QWidget* content, const OverlayOptions& options, QObject* context,
                               ResultCallback onResult) {
    if (!content)
        content = new QWidget;
    if (contains(content))
        return content;
    return pushRoute(makeRoute(content, RouteKind::Dialog, options, context, std::move(onResult)));
}

QWidget* Navigator::showBottomSheet(QWidget* content, const OverlayOptions& options, QObject* context,
                                    ResultCallback onResult) {
    if (!content)
        content = new QWidget;
    if (contains(content))
        return content;
    return pushRoute(makeRoute(content, RouteKind::Sheet, options, context, std::move(onResult)));
}

QWidget* Navigator::wrap(QWidget* content) {
    QWidget* shown = m_wrapper ? m_wrapper(content) : nullptr;
    if (shown)
        return shown;
    auto* plain = new QWidget;
    auto* layout = new QVBoxLayout(plain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return plain;
}

Navigator::Route Navigator::makeRoute(QWidget* content, RouteKind kind, const OverlayOptions& options,
                                      QObject* context, ResultCallback onResult) {
    Route route;
    route.content = content;
    route.kind = kind;
    route.options = options;
    route.context = context ? context : this;
    route.onResult = std::move(onResult);
    QWidget* body = wrap(content);
    if (kind == RouteKind::Page) {
        body->setParent(this);
        route.host = body;
    } else {
        auto* overlay = new Overlay(this, options.scrim);
        body->setParent(overlay);
        overlay->setContent(content, body);
        route.host = overlay;
    }
    route.host->setProperty("scanvoRouteKind", int(kind));
    // A screen deleted by someone else leaves the stack as if it had been closed.
    // The watcher goes before the navigator's own children do, and its connections with it.
    connect(content, &QObject::destroyed, &m_deletionWatch, [this, content] { forgetDeleted(content); });
    return route;
}

QWidget* Navigator::pushRoute(Route route) {
    QWidget* previous = top();
    m_routes.append(route);
    layoutHost(route);
    route.host->show();
    route.host->raise();
    updateVisibility();
    focusRoute(route);
    for (NavigatorObserver* observer : std::as_const(m_observers))
        observer->didPush(route.content, previous);
    emit stackChanged();
    return route.content;
}

bool Navigator::pop(const QVariant& result) {
    if (m_routes.size() <= 1)
        return false;
    removeAt(int(m_routes.size()) - 1, result);
    return true;
}

bool Navigator::close(const QWidget* widget, const QVariant& result) {
    const int index = indexOf(routeOf(widget));
    if (index <= 0)
        return false;
    removeAt(index, result);
    return true;
}

void Navigator::removeAt(int index, const QVariant& result) {
    const bool wasTop = index == m_routes.size() - 1;
    Route route = m_routes.takeAt(index);
    QWidget* previous = index > 0 ? m_routes.at(index - 1).content.data() : nullptr;
    if (route.host)
        route.host->hide();
    updateVisibility();
    if (wasTop && !m_routes.isEmpty())
        focusRoute(m_routes.last());
    for (NavigatorObserver* observer : std::as_const(m_observers)) {
        if (wasTop)
            observer->didPop(route.content, previous);
        else
            observer->didRemove(route.content, previous);
    }
    finish(route, result);
    emit stackChanged();
}

void Navigator::finish(Route route, const QVariant& result) {
    if (route.host)
        route.host->deleteLater();
    if (!route.onResult || !route.context)
        return;
    QPointer<QObject> guard = route.context;
    QMetaObject::invokeMethod(
        route.context,
        [guard, onResult = std::move(route.onResult), result] {
            if (guard)
                onResult(result);
        },
        Qt::QueuedConnection);
}

bool Navigator::back() {
    if (m_routes.isEmpty())
        return false;
    const Route& route = m_routes.last();
    if (route.kind != RouteKind::Page && !route.options.dismissible)
        return false;
    if (BackInterceptor* interceptor = interceptorOf(route.content)) {
        const auto onBack = interceptor->onBack;
        if (onBack)
            onBack();
        return false;
    }
    return pop();
}

void Navigator::interceptBack(QWidget* screen, std::function<void()> onBack) {
    if (!screen)
        return;
    delete interceptorOf(screen);
    if (onBack)
        new BackInterceptor(screen, std::move(onBack));
}

void Navigator::forgetDeleted(const QWidget* content) {
    // A widget says it is destroyed before the pointers to it are cleared: compare addresses.
    for (int i = int(m_routes.size()) - 1; i >= 0; --i) {
        if (m_routes.at(i).content.isNull() || m_routes.at(i).content.data() == content) {
            Route route = m_routes.takeAt(i);
            updateVisibility();
            if (i == m_routes.size() && !m_routes.isEmpty())
                focusRoute(m_routes.last());
            finish(route, {});
            emit stackChanged();
        }
    }
}

void Navigator::scrimTapped(QWidget* content) {
    const int index = indexOf(content);
    if (index < 0 || !m_routes.at(index).options.dismissible)
        return;
    removeAt(index, {});
}

QWidget* Navigator::top() const {
    return m_routes.isEmpty() ? nullptr : m_routes.last().content.data();
}

QWidget* Navigator::routeAt(int index) const {
    return index >= 0 && index < m_routes.size() ? m_routes.at(index).content.data() : nullptr;
}

bool Navigator::contains(const QWidget* route) const {
    return indexOf(route) >= 0;
}

RouteKind Navigator::kindOf(const QWidget* route) const {
    const int index = indexOf(route);
    return index >= 0 ? m_routes.at(index).kind : RouteKind::Page;
}

QWidget* Navigator::routeOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (indexOf(w) >= 0)
            return const_cast<QWidget*>(w);
    }
    return nullptr;
}

int Navigator::indexOf(const QWidget* route) const {
    if (!route)
        return -1;
    for (int i = int(m_routes.size()) - 1; i >= 0; --i) {
        if (m_routes.at(i).content == route)
            return i;
    }
    return -1;
}

void Navigator::updateVisibility() {
    // Pages under the topmost page are covered whole and need not be drawn; dialogs and
    // sheets let the routes under them show through their scrim.
    int lastPage = -1;
    for (int i = 0; i < m_routes.size(); ++i) {
        if (m_routes.at(i).kind == RouteKind::Page)
            lastPage = i;
    }
    for (int i = 0; i < m_routes.size(); ++i) {
        if (QWidget* host = m_routes.at(i).host)
            host->setVisible(i >= lastPage);
    }
}

void Navigator::focusRoute(const Route& route) {
    if (!route.host || !isVisible())
        return;
    QWidget* content = route.content;
    if (!content)
        return;
    // The first widget of the route that takes the keyboard, else the route itself.
    QWidget* target = content;
    if (!(content->focusPolicy() & Qt::TabFocus)) {
        for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
            if (content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(content) &&
                w->isEnabled()) {
                target = w;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void Navigator::layoutHost(const Route& route) {
    if (!route.host)
        return;
    route.host->setGeometry(rect());
    if (route.kind == RouteKind::Page)
        return;
    auto* overlay = static_cast<Overlay*>(route.host.data());
    QWidget* body = overlay->body();
    if (!body)
        return;
    const QSize hint = body->sizeHint().expandedTo(body->minimumSizeHint());
    // The wrapper's layout passes on the content's minimum but not its maximum size.
    QSize largest = body->maximumSize();
    if (route.content)
        largest = largest.boundedTo(route.content->maximumSize());
    if (route.kind == RouteKind::Dialog) {
        const int maxWidth = std::max(0, width() - 2 * dialogMargin);
        const int w = std::min({hint.width(), maxWidth, largest.width()});
        int h = body->hasHeightForWidth() ? body->heightForWidth(w) : hint.height();
        h = std::min({std::max(h, hint.height()), height() - 2 * dialogMargin, largest.height()});
        body->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    } else {
        const int w = std::min(width(), largest.width());
        int h = body->hasHeightForWidth() ? body->heightForWidth(w) : hint.height();
        h = std::min({std::max(h, body->minimumSizeHint().height()), int(height() * sheetMaxHeight),
                      largest.height()});
        body->setGeometry((width() - w) / 2, height() - h, w, h);
    }
}

void Navigator::relayout(QWidget* host) {
    for (const Route& route : std::as_const(m_routes)) {
        if (route.host == host)
            layoutHost(route);
    }
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Route& route : std::as_const(m_routes))
        layoutHost(route);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && !m_routes.isEmpty()) {
        // Keyboard focus stays inside the topmost route: Tab must not reach the screen
        // under a dialog.
        auto* widget = static_cast<QWidget*>(watched);
        const Route& top = m_routes.last();
        if (top.host && isAncestorOf(widget) && !top.host->isAncestorOf(widget) && widget != top.host) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_routes.isEmpty())
                        focusRoute(m_routes.last());
                },
                Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::BackButton && widget->window() == window()) {
            back();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace scanvo
