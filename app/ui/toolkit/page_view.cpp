#include "ui/toolkit/page_view.h"

#include "ui/toolkit/page_controller.h"

#include <QMouseEvent>

#include <cmath>

namespace scanvo {

namespace {
// A release that has dragged this share of the width or more goes on to the next page.
constexpr qreal settleShare = 0.2;
constexpr int pageTurnMs = 300;
} // namespace

PageView::PageView(PageController* controller, int count, PageBuilder build, bool keepPages, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_count(count)
    , m_build(std::move(build))
    , m_keepPages(keepPages) {
    if (m_controller)
        connect(m_controller, &PageController::positionChanged, this, &PageView::place);
    place();
}

QWidget* PageView::pageWidget(int index) const {
    return m_pages.value(index).data();
}

qreal PageView::clamped(qreal position) const {
    return qBound<qreal>(0, position, qMax(0, m_count - 1));
}

void PageView::place() {
    if (!m_controller || m_count <= 0)
        return;
    const qreal position = clamped(m_controller->position());
    const int first = int(std::floor(position));
    const int last = int(std::ceil(position));
    const int w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int index = 0; index < m_count; ++index) {
        const bool inView = index >= first && index <= last;
        QPointer<QWidget>& page = m_pages[index];
        if (!inView) {
            if (page) {
                page->hide();
                // Later: the page may be the one whose click moved the view.
                if (!m_keepPages) {
                    page->deleteLater();
                    page = nullptr;
                }
            }
            if (!page)
                m_pages.remove(index);
            continue;
        }
        if (!page) {
            page = m_build(index);
            if (!page)
                continue;
            page->setParent(this);
        }
        const qreal offset = (index - position) * w;
        const int x = int(std::lround(rtl ? -offset : offset));
        page->setGeometry(x, 0, w, height());
        page->show();
    }
}

void PageView::resizeEvent(QResizeEvent*) {
    place();
}

void PageView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    QWidget::changeEvent(event);
}

void PageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_controller || m_count <= 1)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_pressX = int(event->position().x());
    m_pressPosition = m_controller->position();
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !m_controller || width() <= 0)
        return QWidget::mouseMoveEvent(event);
    const qreal moved = (event->position().x() - m_pressX) / width();
    // Dragging against the reading direction brings the next page in.
    const qreal towardsNext = layoutDirection() == Qt::RightToLeft ? moved : -moved;
    m_controller->setPosition(clamped(m_pressPosition + towardsNext));
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || !m_controller)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    const qreal moved = m_controller->position() - m_pressPosition;
    const int start = int(std::lround(m_pressPosition));
    int target = start;
    if (moved >= settleShare)
        target = start + 1;
    else if (moved <= -settleShare)
        target = start - 1;
    target = int(clamped(target));
    m_controller->animateToPage(target, std::chrono::milliseconds(pageTurnMs), QEasingCurve::OutCubic);
}

} // namespace scanvo
