#pragma once

#include "ui/toolkit/notice.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPropertyAnimation;

namespace scanvo {

// How one notice is drawn: a rounded bar floating at the bottom of its host, as wide as the
// host less a margin (at most 600), the icon and texts in the layout direction.
class NoticeView : public QFrame {
    Q_OBJECT
public:
    NoticeView(const Notice& notice, QWidget* host);

    QString message() const;
    QString title() const;

    // Slides in from below the host's bottom edge.
    void enter();
    // Slides out and deletes itself; true while it is sliding (false: it is gone at once).
    bool leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect restingGeometry() const;
    void place();

    Notice m_notice;
    QPointer<QWidget> m_host;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    bool m_leaving = false;
};

} // namespace scanvo
