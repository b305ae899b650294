#include "posix_app_window.h"

#include "native_services.h"

#include <vector>

namespace scanvo::host {

PosixAppWindow::PosixAppWindow(const EngineProject& project, const EngineLibrary& engine)
    : m_project(project)
    , m_api(engine.api()) {}

PosixAppWindow::~PosixAppWindow() {
    Destroy();
}

bool PosixAppWindow::Create(const std::string& title, Point origin, Size size) {
    Destroy();

    std::vector<const char*> arguments;
    for (const std::string& argument : m_project.entryArguments)
        arguments.push_back(argument.c_str());
    const ScanvoEngineProject project{m_project.dataFolder.c_str(), m_project.assetsFolder.c_str(),
                                      static_cast<int>(arguments.size()), arguments.data()};
    ScanvoEngine* engine = m_api.createEngine(&project);
    if (engine == nullptr)
        return false;

    // Qt's sizes are logical already: no scaling here.
    const ScanvoViewOptions options{size.width, size.height, nullptr, title.c_str(), origin.x, origin.y};
    m_controller = m_api.createViewController(engine, &options);
    if (m_controller == nullptr)
        return false;

    RegisterNativeServices(m_api, m_controller);
    // The view is the window itself here: there is no separate content to attach.
    m_api.setNextFrameCallback(m_controller, &PosixAppWindow::ShowWhenDrawn, this);
    m_api.forceRedraw(m_controller);
    return true;
}

void PosixAppWindow::SetQuitOnClose(bool quitOnClose) {
    if (m_controller != nullptr)
        m_api.setQuitOnClose(m_controller, quitOnClose ? 1 : 0);
}

void PosixAppWindow::HandleRequest(const std::vector<std::string>& arguments) {
    if (m_controller == nullptr)
        return;
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    m_api.handleRequest(m_controller, static_cast<int>(pointers.size()), pointers.data());
}

void PosixAppWindow::RunEventLoop() {
    if (m_controller != nullptr)
        m_api.runEventLoop(m_controller);
}

void PosixAppWindow::Destroy() {
    if (m_controller == nullptr)
        return;
    m_api.destroyViewController(m_controller);
    m_controller = nullptr;
}

void PosixAppWindow::ShowWhenDrawn(void* window) {
    auto* self = static_cast<PosixAppWindow*>(window);
    if (self->m_controller != nullptr)
        self->m_api.showView(self->m_controller);
}

} // namespace scanvo::host
