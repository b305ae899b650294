#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace scanvo {

// The scroll behaviour of the home page's strips: besides the wheel, the area can be dragged
// with the mouse (as with a finger), and touch drags scroll it too. A drag that starts on a
// button does not click it; a press and release without moving still does. On an area that
// can only scroll sideways, the vertical wheel scrolls it sideways.
//
//   CustomScrollBehavior::apply(strip);
class CustomScrollBehavior : public QObject {
    Q_OBJECT
public:
    static CustomScrollBehavior* apply(QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CustomScrollBehavior(QAbstractScrollArea* area);
    bool inside(QObject* watched) const;
    void dragTo(QPoint global);

    QAbstractScrollArea* m_area;
    QPointer<QWidget> m_pressed;
    QPoint m_pressAt;
    QPoint m_startValues;
    bool m_armed = false;
    bool m_dragging = false;
    bool m_cancelling = false;
};

} // namespace scanvo
