#include "ui/toolkit/custom_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

namespace scanvo {

CustomScrollBehavior* CustomScrollBehavior::apply(QAbstractScrollArea* area) {
    if (auto* existing = area->findChild<CustomScrollBehavior*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CustomScrollBehavior(area);
}

CustomScrollBehavior::CustomScrollBehavior(QAbstractScrollArea* area)
    : QObject(area)
    , m_area(area) {
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    // The mouse events go to the widgets inside the area first; only the application sees
    // them all.
    qApp->installEventFilter(this);
}

bool CustomScrollBehavior::inside(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* viewport = m_area->viewport();
    return widget == viewport || viewport->isAncestorOf(widget);
}

void CustomScrollBehavior::dragTo(QPoint global) {
    const QPoint moved = global - m_pressAt;
    // Right to left, the horizontal value grows towards the left.
    const int dx = m_area->isRightToLeft() ? moved.x() : -moved.x();
    m_area->horizontalScrollBar()->setValue(m_startValues.x() + dx);
    m_area->verticalScrollBar()->setValue(m_startValues.y() - moved.y());
}

bool CustomScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !inside(watched) || m_armed)
            return false;
        m_armed = true;
        m_dragging = false;
        m_pressed = static_cast<QWidget*>(watched);
        m_pressAt = mouse->globalPosition().toPoint();
        m_startValues = QPoint(m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value());
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_armed || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint global = mouse->globalPosition().toPoint();
        if (!m_dragging) {
            if ((global - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return false;
            m_dragging = true;
            // The widget that took the press lets go of it away from itself, so that the
            // end of the drag is no click.
            if (m_pressed) {
                const QPointF away(-100000, -100000);
                QMouseEvent release(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away),
                                    Qt::LeftButton, Qt::NoButton, mouse->modifiers());
                m_cancelling = true;
                QCoreApplication::sendEvent(m_pressed, &release);
                m_cancelling = false;
            }
        }
        dragTo(global);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_armed || m_cancelling || mouse->button() != Qt::LeftButton)
            return false;
        const bool wasDragging = m_dragging;
        m_armed = false;
        m_dragging = false;
        m_pressed.clear();
        return wasDragging;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!inside(watched))
            return false;
        QScrollBar* vertical = m_area->verticalScrollBar();
        QScrollBar* horizontal = m_area->horizontalScrollBar();
        if (vertical->maximum() > vertical->minimum() || horizontal->maximum() == horizontal->minimum())
            return false;
        const int delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        horizontal->setValue(horizontal->value() - delta);
        return true;
    }
    default:
        return false;
    }
}

} // namespace scanvo
