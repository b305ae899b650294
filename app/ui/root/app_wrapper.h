#pragma once

#include <QWidget>

namespace scanvo {

// What every route's content passes through on its way to the screen: it shows its child
// unchanged, and an empty box when a route has no content.
class AppWrapper : public QWidget {
    Q_OBJECT
public:
    explicit AppWrapper(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

} // namespace scanvo
