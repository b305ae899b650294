#include "ui/main_menu/main_menu_tab.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme_colours.h"
#include "ui/toolkit/theme_data.h"
#include "ui/toolkit/themes.h"

#include <QKeyEvent>
#include <QPainter>

namespace scanvo {

namespace {
constexpr int kIcon = 24;
constexpr int kHeight = 64;
} // namespace

MainMenuTab::MainMenuTab(const QString& label, const QString& outlineAsset, const QString& filledAsset,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_outline(outlineAsset)
    , m_filled(filledAsset) {
    setAccessibleName(label);
    setToolTip(QString()); // the labels are hidden, also from tooltips
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MainMenuTab::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void MainMenuTab::setShowsNotificationDot(bool shows) {
    if (m_dot == shows)
        return;
    m_dot = shows;
    update();
}

QSize MainMenuTab::sizeHint() const {
    return {72, kHeight};
}

QRect MainMenuTab::iconRect() const {
    return QRect((width() - kIcon) / 2, 12, kIcon, kIcon);
}

QRectF MainMenuTab::selectionDotRect() const {
    const QRect icon = iconRect();
    return QRectF(icon.center().x() + 0.5 - 3, icon.bottom() + 1 + 17, 6, 6);
}

QRectF MainMenuTab::notificationDotRect() const {
    // 10 across, 2 beyond the icon's top and right edges.
    const QRect icon = iconRect();
    return QRectF(icon.right() + 1 + 2 - 10, icon.top() - 2, 10, 10);
}

void MainMenuTab::paintEvent(QPaintEvent*) {
    const ThemeData& theme = lightTheme();
    const QColor colour = m_active ? theme.navigationSelected : theme.navigationUnselected;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(iconRect(),
                       Icons::tintedSvg(m_active ? m_filled : m_outline, colour, QSize(kIcon, kIcon)));
    if (m_active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.navigationSelected);
        painter.drawEllipse(selectionDotRect());
    }
    if (m_dot) {
        QPen border(colours::white, 1.5);
        painter.setPen(border);
        painter.setBrush(colours::red500);
        painter.drawEllipse(notificationDotRect().adjusted(0.75, 0.75, -0.75, -0.75));
    }
    // The focus frame shows only when the keyboard moved the focus.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(theme.primary, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
    }
}

void MainMenuTab::keyPressEvent(QKeyEvent* event) {
    // Enter works on the focused item as it does on any button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace scanvo
