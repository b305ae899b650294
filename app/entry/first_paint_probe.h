#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace scanvo::entry {

class ViewController;

// A test hook of the whole program, off unless SCANVO_FIRST_PAINT_LOG names a file: when the
// main window is first exposed it writes, as one JSON object, what is about to be painted
// (title, geometry, the visible widgets of the root, the entry arguments, the attached
// native services) and saves the window's picture beside it (<file>.png).
class FirstPaintProbe : public QObject {
    Q_OBJECT
public:
    static FirstPaintProbe* installIfRequested(QWidget* view, ViewController* controller);

    // The host's next-frame callbacks have just run.
    void frameDrawn() { ++m_framesBeforeExpose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaintProbe(QWidget* view, ViewController* controller, QString path);
    void record();

    QWidget* m_view;
    ViewController* m_controller;
    QString m_path;
    bool m_recorded = false;
    int m_framesBeforeExpose = 0;
};

} // namespace scanvo::entry
