#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace scanvo {

class PlatformServices;
class ScreenCaptureOverlay;
struct ScreenGrab;

// One capture of a region of the screen: the main window steps aside, the screens are taken
// (Qt's grabbing or the desktop portal), the user drags the region on the overlay (or in the
// portal's own selection), and the window comes back. `done` gets the region as PNG bytes,
// or nothing when the user cancelled or no way to take the screen works (then a notice says
// so). A child of `context`: gone with it, reporting nothing.
class ScreenCaptureFlow : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QByteArray> png)>;

    // The window steps aside and the screens are taken through `services`.
    static ScreenCaptureFlow* start(PlatformServices& services, QWidget* window, QObject* context, Done done);
    // A flow that goes before it has finished still brings the window back.
    ~ScreenCaptureFlow() override;

    // The notice where no way to take the screen works.
    static QString unavailableNotice();

    ScreenCaptureOverlay* overlay() const { return m_overlay; }

signals:
    // The overlay is on the screens (tests and screenshots follow it).
    void overlayShown();

private:
    ScreenCaptureFlow(PlatformServices& services, QWidget* window, QObject* context, Done done);
    void grab();
    void grabbed(ScreenGrab result);
    void encode(const QImage& region);
    void finish(std::optional<QByteArray> png);

    PlatformServices& m_services;
    QPointer<QWidget> m_window;
    Done m_done;
    ScreenCaptureOverlay* m_overlay = nullptr;
    bool m_finished = false;
};

} // namespace scanvo
