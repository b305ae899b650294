#pragma once

#include <QAbstractButton>

namespace scanvo {

// One item of the main menu's bottom bar: the tab's SVG icon tinted by the theme, a small dot
// 17 below it while the tab is selected and, when asked, the red unread dot at the icon's
// top-right corner. The dots lie inside the item's own bounds, so nothing clips them. The
// label is not drawn; it is the item's accessible name.
class MainMenuTab : public QAbstractButton {
    Q_OBJECT
public:
    MainMenuTab(const QString& label, const QString& outlineAsset, const QString& filledAsset,
                QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setShowsNotificationDot(bool shows);
    bool showsNotificationDot() const { return m_dot; }

    // Where the icon and the dots are drawn, in the item's coordinates.
    QRect iconRect() const;
    QRectF selectionDotRect() const;
    QRectF notificationDotRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_outline;
    QString m_filled;
    bool m_active = false;
    bool m_dot = false;
};

} // namespace scanvo
