#pragma once

#include <QObject>
#include <QStringList>

namespace scanvo {

// The captures of a part of the screen asked for from outside the home page: "--capture" on
// the command line (at the program's own start, or handed over by a later start) and
// Ctrl+Shift+S on the main menu. A request waits until the home page can take it (after the
// startup checks, with no route over it).
class CaptureRequests : public QObject {
    Q_OBJECT
public:
    static CaptureRequests& instance();

    static bool asksForCapture(const QStringList& arguments);

    // Entry arguments, the program's own or a later start's.
    void takeArguments(const QStringList& arguments);
    void requestCapture();

    bool hasPendingCapture() const { return m_pendingCapture; }
    // True once for each request: the caller starts the capture (or drops it).
    bool takePendingCapture();

signals:
    // A capture was asked for and waits (hasPendingCapture).
    void captureRequested();

private:
    CaptureRequests() = default;
    bool m_pendingCapture = false;
};

} // namespace scanvo
