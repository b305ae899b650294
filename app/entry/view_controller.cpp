#include "entry/view_controller.h"

#include "core/context/app_context.h"
#include "core/settings/settings.h"
#include "desktop/platform_registration.h"
#include "entry/engine_view.h"
#include "entry/host_window_manager.h"
#include "entry/qt_engine.h"
#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "ui/capture/capture_requests.h"
#include "ui/root/app_main.h"

#ifdef SCANVO_TEST_SEAMS
#include "entry/first_paint_probe.h"
#include "entry/test_driver.h"
#endif

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWindow>

#include <cstdio>
#include <string_view>

namespace scanvo::entry {

namespace {

bool isKnownService(std::string_view name) {
    for (const char* known : ScanvoNativeServiceNames) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace

ViewController::ViewController(std::unique_ptr<QtEngine> engine, const ScanvoViewOptions& options)
    : m_engine(std::move(engine))
    , m_options(options)
    , m_title(options.title != nullptr ? options.title : "") {
    m_options.title = nullptr; // kept in m_title: the host's text need not outlive this call
}

ViewController::~ViewController() {
    m_view.reset();
    m_hostWindow.reset();
}

bool ViewController::start() {
    if (!m_engine->start())
        return false;

    // Before the application's main, as its first step.
    m_platform = std::make_unique<PlatformServices>();
    registerPlatformServices(*m_platform);
    // A view inside the host's window: the application's window options are the host
    // window's.
    m_hostWindowManager = makeHostWindowManager(m_options.parentWindow);
    if (m_hostWindowManager)
        m_platform->setWindowManager(m_hostWindowManager);
    m_context = std::make_unique<AppContext>(*m_platform, Settings::forRun());
    m_context->setExitRoute(m_exitRoute);

    m_view = std::make_unique<EngineView>();
    m_view->setObjectName(QStringLiteral("engineView"));
    if (m_options.parentWindow != nullptr) {
        // A native child of the host's window, filling its client area (physical pixels).
        m_view->winId();
        m_hostWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(m_options.parentWindow)));
        m_view->windowHandle()->setParent(m_hostWindow.get());
        const qreal ratio = m_view->devicePixelRatioF();
        m_view->setGeometry(0, 0, qRound(m_options.width / ratio), qRound(m_options.height / ratio));
        m_view->show();
    } else {
        // The main window itself, hidden until the first frame, in logical units.
        m_view->setWindowTitle(QString::fromUtf8(m_title));
        m_view->setGeometry(m_options.x, m_options.y, m_options.width, m_options.height);
        m_view->winId();
    }
    connect(m_view.get(), &EngineView::closed, this, [this] {
        m_closed = true;
        if (m_quitOnClose)
            QCoreApplication::quit();
    });
#ifdef SCANVO_TEST_SEAMS
    // The whole-program tests' seams, off unless their variables ask for them.
    m_probe = FirstPaintProbe::installIfRequested(m_view.get(), this);
    TestDriver::installIfRequested(this);
#endif

    // A capture asked for on the command line waits for the startup checks.
    CaptureRequests::instance().takeArguments(m_engine->entryArguments());
    // The root is built and laid out here, before anything is shown, so that the first
    // frame on screen is the application's first screen.
    appMain(*m_context, m_view.get());
    watchFrames();
    return true;
}

void* ViewController::nativeHandle() const {
    return m_view ? reinterpret_cast<void*>(m_view->winId()) : nullptr;
}

bool ViewController::offerWindowMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                                        std::intptr_t* result) {
    // Qt's view is a native window of its own and gets its messages directly; of the host's
    // top-level messages, only those the window options need are the engine's.
    return m_hostWindowManager && m_hostWindowManager->handleMessage(message, wparam, lparam, result);
}

void ViewController::setNextFrameCallback(ScanvoFrameCallback callback, void* userData) {
    if (callback != nullptr)
        m_frameCallbacks.push_back({callback, userData});
}

void ViewController::forceRedraw() {
    if (!m_view)
        return;
    if (m_view->isVisible() && m_view->window()->windowHandle() != nullptr &&
        m_view->window()->windowHandle()->isExposed()) {
        m_view->update();
        return;
    }
    // A hidden window draws nothing on screen: its frame is drawn off screen, which lays the
    // root out and paints it once, exactly as it will first appear.
    QMetaObject::invokeMethod(this, &ViewController::drawOffScreen, Qt::QueuedConnection);
}

void ViewController::reloadSystemFonts() {
    // Re-resolve every widget's font against the font database, which the system has
    // changed, and lay the texts out again.
    QApplication::setFont(QApplication::font());
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        widget->update();
}

ScanvoRegistrar* ViewController::registrarFor(const char* serviceName) {
    const std::string_view name = serviceName != nullptr ? serviceName : "";
    if (!m_view) {
        std::fprintf(stderr, "RaznuScanvo engine: no registrar for %s: the engine is not running\n",
                     std::string(name).c_str());
        return nullptr;
    }
    if (!isKnownService(name)) {
        std::fprintf(stderr, "RaznuScanvo engine: no platform service named %s\n", std::string(name).c_str());
        return nullptr;
    }
    for (ScanvoRegistrar& registrar : m_registrars) {
        if (registrar.serviceName == name)
            return &registrar;
    }
    m_registrars.push_back({std::string(name)});
    return &m_registrars.back();
}

void ViewController::show() {
    if (m_view && !m_view->isVisible())
        m_view->show();
}

void ViewController::setQuitOnClose(bool quitOnClose) {
    m_quitOnClose = quitOnClose;
}

int ViewController::runEventLoop() {
    // The window can be shown, and closed, while the application starts (a nested event
    // loop inside its main), before quit-on-close was set: then there is nothing to run.
    if (m_closed && m_quitOnClose)
        return 0;
    return QApplication::exec();
}

void ViewController::handleRequest(const QStringList& arguments) {
    // Posting to an object of another thread is safe; the object is gone only after the host
    // has stopped taking requests.
    QMetaObject::invokeMethod(
        this,
        [this, arguments] {
            if (!m_view)
                return;
            // A later start of the program: the window comes to the front, minimised or not.
            m_platform->windowManager().showAndFocus(m_view->window());
            CaptureRequests::instance().takeArguments(arguments);
        },
        Qt::QueuedConnection);
}

void ViewController::setCloseRequestCallback(ScanvoCloseRequestCallback callback, void* userData) {
    // Without exec() there is no Qt event loop to leave: the host ends its own.
    m_exitRoute = nullptr;
    if (callback != nullptr)
        m_exitRoute = [callback, userData](int) { callback(userData); };
    if (m_context)
        m_context->setExitRoute(m_exitRoute);
}

std::vector<std::string> ViewController::attachedServices() const {
    std::vector<std::string> names;
    for (const ScanvoRegistrar& registrar : m_registrars)
        names.push_back(registrar.serviceName);
    return names;
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        // The frame is drawn while this event is handled; the callbacks run after it.
        if (!m_frameCallbacks.empty() && !m_frameScheduled) {
            m_frameScheduled = true;
            QMetaObject::invokeMethod(this, &ViewController::frameDrawn, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ViewController::watchFrames() {
    m_view->installEventFilter(this);
    if (QWindow* window = m_view->windowHandle())
        window->installEventFilter(this);
}

void ViewController::drawOffScreen() {
    if (!m_view)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = m_view->layout())
        layout->activate();
    const qreal ratio = m_view->devicePixelRatioF();
    QImage frame(m_view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    m_view->render(&frame);
    frameDrawn();
}

void ViewController::frameDrawn() {
    m_frameScheduled = false;
    std::vector<FrameCallback> callbacks;
    callbacks.swap(m_frameCallbacks);
    for (const FrameCallback& entry : callbacks)
        entry.callback(entry.userData);
#ifdef SCANVO_TEST_SEAMS
    if (m_probe != nullptr)
        m_probe->frameDrawn();
#endif
}

} // namespace scanvo::entry
