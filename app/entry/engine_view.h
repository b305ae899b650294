#pragma once

#include <QWidget>

namespace scanvo::entry {

// The engine's view: the widget the application builds its root in. On Linux it is the
// main window itself; on Windows a native child of the host's window.
class EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr)
        : QWidget(parent) {}

signals:
    // The window was closed and stays closed (the close was not refused).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace scanvo::entry
