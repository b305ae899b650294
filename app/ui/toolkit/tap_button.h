#pragma once

#include <QAbstractButton>

namespace scanvo {

// A card or row that is one button: besides the mouse, Space, Enter and Return activate it
// when it has the keyboard focus, and the focus is drawn as a ring around it.
class TapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TapButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Draws the focus ring on `rect`; subclasses call it at the end of their paintEvent.
    void paintFocus(QPainter& painter, const QRectF& rect, qreal radius) const;
};

} // namespace scanvo
