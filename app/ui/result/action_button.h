#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace scanvo {

// One of the result screen's action buttons: 48 high, a Material icon and a one-line label
// side by side and centred. The label is drawn at 14 pixels and shrinks a pixel at a time
// down to 12 to fit, and is then cut with an ellipsis.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    ActionButton(const QString& label, const QString& materialIcon, QWidget* parent = nullptr);

    // The label's pixel size and text as drawn at the present width.
    int labelPixelSize() const;
    QString shownLabel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter and Return press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Fit {
        int pixelSize = 14;
        QString text;
    };
    Fit fit() const;
    int labelRoom() const;

    QPixmap m_icon;
};

} // namespace scanvo
