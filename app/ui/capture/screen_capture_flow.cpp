#include "ui/capture/screen_capture_flow.h"

#include "core/capture/png_encoder.h"
#include "core/common/run_then_deliver.h"
#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "platform/screen_grabber.h"
#include "platform/window_manager.h"
#include "ui/capture/screen_capture_overlay.h"
#include "ui/toolkit/notices.h"

#include <QTimer>

#include <chrono>

namespace scanvo {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Time for the window system to take the window off the screens before they are taken.
constexpr auto stepAsideTime = 300ms;

} // namespace

ScreenCaptureFlow* ScreenCaptureFlow::start(PlatformServices& services, QWidget* window, QObject* context,
                                            Done done) {
    return new ScreenCaptureFlow(services, window, context, std::move(done));
}

QString ScreenCaptureFlow::unavailableNotice() {
    return u"گرفتن تصویر از صفحه در این سیستم ممکن نیست"_s;
}

ScreenCaptureFlow::ScreenCaptureFlow(PlatformServices& services, QWidget* window, QObject* context, Done done)
    : QObject(context)
    , m_services(services)
    , m_window(window)
    , m_done(std::move(done)) {
    if (m_window)
        m_services.windowManager().hide(m_window);
    QTimer::singleShot(stepAsideTime, this, &ScreenCaptureFlow::grab);
}

ScreenCaptureFlow::~ScreenCaptureFlow() {
    if (!m_finished && m_window)
        m_services.windowManager().showAndFocus(m_window);
}

void ScreenCaptureFlow::grab() {
    m_services.screenGrabber().grab(this, [this](ScreenGrab result) { grabbed(std::move(result)); });
}

void ScreenCaptureFlow::grabbed(ScreenGrab result) {
    switch (result.kind) {
    case ScreenGrab::Kind::Screens:
        m_overlay = new ScreenCaptureOverlay(result.screens, this);
        connect(m_overlay, &ScreenCaptureOverlay::selected, this, &ScreenCaptureFlow::encode);
        connect(m_overlay, &ScreenCaptureOverlay::cancelled, this, [this] { finish(std::nullopt); });
        m_overlay->show();
        emit overlayShown();
        return;
    case ScreenGrab::Kind::Region:
        return encode(result.region);
    case ScreenGrab::Kind::Cancelled:
        return finish(std::nullopt);
    case ScreenGrab::Kind::Unavailable:
        writeDiagnostic(u"screen capture: "_s + result.reason);
        finish(std::nullopt);
        Notices::instance().show(
            Notice{.message = unavailableNotice(), .icon = u"error"_s, .background = Notice::errorColour()});
        return;
    }
}

void ScreenCaptureFlow::encode(const QImage& region) {
    // A region the size of a screen takes longer than a frame to encode.
    runThenDeliver<std::optional<QByteArray>>(
        this, [region] { return PngEncoder::encode(region); },
        [this](std::optional<QByteArray> png) { finish(std::move(png)); });
}

void ScreenCaptureFlow::finish(std::optional<QByteArray> picture) {
    if (m_finished)
        return;
    m_finished = true;
    if (m_window)
        m_services.windowManager().showAndFocus(m_window);
    Done done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    if (done)
        done(std::move(picture));
}

} // namespace scanvo
