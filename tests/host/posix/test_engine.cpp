// A small engine for the host's own tests: the engine table of the application library,
// with a plain window instead of the application, and a log of what the host asked for
// (one JSON object a line, in the file SCANVO_TEST_ENGINE_LOG names).

#include "entry/engine_api.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

void log(QJsonObject entry) {
    const QString path = qEnvironmentVariable("SCANVO_TEST_ENGINE_LOG");
    if (path.isEmpty())
        return;
    entry.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

class TestWindow : public QWidget {
public:
    bool quitOnClose = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        log({{QStringLiteral("event"), QStringLiteral("close")}});
        QWidget::closeEvent(event);
        if (quitOnClose)
            QCoreApplication::quit();
    }
};

} // namespace

struct ScanvoEngine {
    std::vector<std::string> arguments;
};

struct ScanvoRegistrar {};

struct ScanvoViewController {
    std::vector<std::string> arguments;
    int argc = 0;
    std::vector<char*> argv;
    std::string programName = "RaznuScanvo";
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TestWindow> window;
    std::vector<std::pair<ScanvoFrameCallback, void*>> frameCallbacks;
    ScanvoRegistrar registrar;
};

namespace {

ScanvoEngine* createEngine(const ScanvoEngineProject* project) {
    auto* engine = new ScanvoEngine;
    QJsonArray arguments;
    for (int i = 0; i < project->argumentCount; ++i) {
        engine->arguments.emplace_back(project->arguments[i]);
        arguments.append(QString::fromUtf8(project->arguments[i]));
    }
    log({{QStringLiteral("event"), QStringLiteral("engine")},
         {QStringLiteral("arguments"), arguments},
         {QStringLiteral("dataFolder"), QString::fromUtf8(project->dataFolder)},
         {QStringLiteral("assetsFolder"), QString::fromUtf8(project->assetsFolder)}});
    return engine;
}

ScanvoViewController* createViewController(ScanvoEngine* engine, const ScanvoViewOptions* options) {
    auto* view = new ScanvoViewController;
    view->arguments = std::move(engine->arguments);
    delete engine;
    view->argv.push_back(view->programName.data());
    for (std::string& argument : view->arguments)
        view->argv.push_back(argument.data());
    view->argc = static_cast<int>(view->argv.size());
    view->argv.push_back(nullptr);
    view->application = std::make_unique<QApplication>(view->argc, view->argv.data());
    QGuiApplication::setQuitOnLastWindowClosed(false);

    view->window = std::make_unique<TestWindow>();
    view->window->setWindowTitle(QString::fromUtf8(options->title));
    view->window->setGeometry(options->x, options->y, options->width, options->height);
    auto* layout = new QVBoxLayout(view->window.get());
    layout->addWidget(new QLabel(QStringLiteral("test engine"), view->window.get()));
    log({{QStringLiteral("event"), QStringLiteral("view")},
         {QStringLiteral("width"), options->width},
         {QStringLiteral("height"), options->height}});
    return view;
}

void* viewNativeHandle(ScanvoViewController* view) {
    return reinterpret_cast<void*>(view->window->winId());
}

int offerWindowMessage(ScanvoViewController*, void*, uint32_t, uintptr_t, intptr_t, intptr_t*) {
    return 0;
}

void setNextFrameCallback(ScanvoViewController* view, ScanvoFrameCallback callback, void* userData) {
    view->frameCallbacks.emplace_back(callback, userData);
}

void forceRedraw(ScanvoViewController* view) {
    // The frame is "drawn" on the next turn of the event loop.
    QTimer::singleShot(0, view->window.get(), [view] {
        log({{QStringLiteral("event"), QStringLiteral("frame")}});
        auto callbacks = std::move(view->frameCallbacks);
        view->frameCallbacks.clear();
        for (const auto& [callback, userData] : callbacks)
            callback(userData);
    });
}

void reloadSystemFonts(ScanvoViewController*) {}

ScanvoRegistrar* registrarForService(ScanvoViewController* view, const char* name) {
    log({{QStringLiteral("event"), QStringLiteral("registrar")},
         {QStringLiteral("name"), QString::fromUtf8(name)}});
    return &view->registrar;
}

void destroyViewController(ScanvoViewController* view) {
    log({{QStringLiteral("event"), QStringLiteral("destroyed")}});
    view->window.reset();
    view->application.reset();
    delete view;
}

void outputStreamsRedirected() {}

uint32_t monitorDpi(void*) {
    return 96;
}

void showView(ScanvoViewController* view) {
    log({{QStringLiteral("event"), QStringLiteral("shown")}});
    view->window->show();
}

void setQuitOnClose(ScanvoViewController* view, int quit) {
    view->window->quitOnClose = quit != 0;
}

int runEventLoop(ScanvoViewController*) {
    return QApplication::exec();
}

// Called on the host's request thread: the log line is written on the event loop's thread,
// as the real engine acts there.
void handleRequest(ScanvoViewController* view, int argumentCount, const char* const* arguments) {
    QJsonArray list;
    for (int i = 0; i < argumentCount; ++i)
        list.append(QString::fromUtf8(arguments[i]));
    QMetaObject::invokeMethod(view->window.get(), [list] {
        log({{QStringLiteral("event"), QStringLiteral("request")}, {QStringLiteral("arguments"), list}});
    });
}

// The Linux host runs the engine's own event loop and never asks for this.
void setCloseRequestCallback(ScanvoViewController*, ScanvoCloseRequestCallback, void*) {}

const ScanvoEngineApi api{
    SCANVO_ENGINE_API_VERSION,
    sizeof(ScanvoEngineApi),
    createEngine,
    createViewController,
    viewNativeHandle,
    offerWindowMessage,
    setNextFrameCallback,
    forceRedraw,
    reloadSystemFonts,
    registrarForService,
    destroyViewController,
    outputStreamsRedirected,
    monitorDpi,
    showView,
    setQuitOnClose,
    runEventLoop,
    handleRequest,
    setCloseRequestCallback,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const ScanvoEngineApi* scanvo_engine_entry(void) {
    return &api;
}
