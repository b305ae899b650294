#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace scanvo {

class PageController;

// A horizontal pager: one page fills the view, the next page lies in the reading direction
// (to the left in a right-to-left layout). A PageController moves it; a mouse drag moves it
// too and, on release, settles on the page the drag went towards.
//
// With `keepPages` false only the pages in view exist: leaving a page deletes it and showing
// it again builds it anew (the main menu's tabs reload their data that way). With true every
// page is built once and kept.
class PageView : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(int index)>;

    PageView(PageController* controller, int count, PageBuilder build, bool keepPages,
             QWidget* parent = nullptr);

    int count() const { return m_count; }
    // The page widget of `index` when it exists now, else null.
    QWidget* pageWidget(int index) const;
    PageController* controller() const { return m_controller; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();
    qreal clamped(qreal position) const;

    QPointer<PageController> m_controller;
    int m_count;
    PageBuilder m_build;
    bool m_keepPages;
    QMap<int, QPointer<QWidget>> m_pages;
    bool m_dragging = false;
    int m_pressX = 0;
    qreal m_pressPosition = 0;
};

} // namespace scanvo
