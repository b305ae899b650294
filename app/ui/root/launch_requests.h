#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace scanvo {

// What the program is asked on its command line: at its own start, and by later starts that
// handed their arguments to this running copy. "--capture" asks for a capture of a region of
// the screen, which waits until the home page can take it (after the startup checks); a later
// start also brings the window to the front. Ctrl+Shift+S asks the same inside the program.
class LaunchRequests : public QObject {
    Q_OBJECT
public:
    static LaunchRequests& instance();

    static bool asksForCapture(const QStringList& arguments);

    // The program's own entry arguments.
    void takeStartArguments(const QStringList& arguments);
    // A later start's: `window` comes to the front.
    void take(QWidget* window, const QStringList& arguments);
    void requestCapture();

    bool hasPendingCapture() const { return m_pendingCapture; }
    // True once for each request: the caller starts the capture.
    bool takePendingCapture();

signals:
    // A capture was asked for and waits (hasPendingCapture).
    void captureRequested();

private:
    LaunchRequests() = default;
    bool m_pendingCapture = false;
};

} // namespace scanvo
