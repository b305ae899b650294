#include "ui/capture/capture_requests.h"

namespace scanvo {

CaptureRequests& CaptureRequests::instance() {
    static CaptureRequests requests;
    return requests;
}

bool CaptureRequests::asksForCapture(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--capture"));
}

void CaptureRequests::takeArguments(const QStringList& arguments) {
    if (asksForCapture(arguments))
        requestCapture();
}

void CaptureRequests::requestCapture() {
    m_pendingCapture = true;
    emit captureRequested();
}

bool CaptureRequests::takePendingCapture() {
    const bool pending = m_pendingCapture;
    m_pendingCapture = false;
    return pending;
}

} // namespace scanvo
