#pragma once

#include <QPushButton>

namespace scanvo {

// A push button in one of the theme's looks (see the style sheet in theme.cpp).
class AppButton : public QPushButton {
    Q_OBJECT
public:
    enum class Variant { Filled, Outlined, Text };
    enum class Tone { Primary, Danger, Success, Muted };

    AppButton(const QString& text, Variant variant, Tone tone = Tone::Primary, QWidget* parent = nullptr);

    void setVariant(Variant variant);
    void setTone(Tone tone);
    // A Material icon in the colour the button's text has.
    void setMaterialIcon(const QString& name);

protected:
    // Enter and Return press the focused button, as Space does; a keyboard focus is drawn.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
    bool m_keyboardFocus = false;
    Variant m_variant;
    Tone m_tone;
    QString m_icon;
};

} // namespace scanvo
