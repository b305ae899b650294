#include "ui/root/launch_requests.h"

#include "platform/platform_services.h"
#include "platform/window_manager.h"

#include <QWidget>

namespace scanvo {

LaunchRequests& LaunchRequests::instance() {
    static LaunchRequests requests;
    return requests;
}

bool LaunchRequests::asksForCapture(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--capture"));
}

void LaunchRequests::takeStartArguments(const QStringList& arguments) {
    if (asksForCapture(arguments))
        requestCapture();
}

void LaunchRequests::take(QWidget* window, const QStringList& arguments) {
    if (window)
        PlatformServices::instance().windowManager().showAndFocus(window);
    if (asksForCapture(arguments))
        requestCapture();
}

void LaunchRequests::requestCapture() {
    m_pendingCapture = true;
    emit captureRequested();
}

bool LaunchRequests::takePendingCapture() {
    const bool pending = m_pendingCapture;
    m_pendingCapture = false;
    return pending;
}

} // namespace scanvo
