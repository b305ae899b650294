#include "ui/toolkit/app_button.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace scanvo {

AppButton::AppButton(const QString& text, Variant variant, Tone tone, QWidget* parent)
    : QPushButton(text, parent)
    , m_variant(variant)
    , m_tone(tone) {
    setCursor(Qt::PointingHandCursor);
    restyle();
}

void AppButton::setVariant(Variant variant) {
    m_variant = variant;
    restyle();
}

void AppButton::setTone(Tone tone) {
    m_tone = tone;
    restyle();
}

void AppButton::setMaterialIcon(const QString& name) {
    m_icon = name;
    restyle();
}

void AppButton::keyPressEvent(QKeyEvent* event) {
    // A push button outside a dialog leaves Enter to its window; on the desktop the focused
    // button is what Enter means.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void AppButton::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(event);
}

void AppButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // The style sheet draws no focus; a ring shows where Tab has moved to.
    if (!hasFocus() || !m_keyboardFocus)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::current().primary, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

void AppButton::restyle() {
    static const char* const variants[] = {"filled", "outlined", "text"};
    static const char* const tones[] = {"", "danger", "success", "muted"};
    setProperty("variant", QString::fromLatin1(variants[int(m_variant)]));
    setProperty("tone", QString::fromLatin1(tones[int(m_tone)]));
    if (!m_icon.isEmpty()) {
        QColor colour = Theme::current().primary;
        if (m_variant == Variant::Filled)
            colour = colours::white;
        else if (m_tone == Tone::Danger)
            colour = Theme::danger();
        else if (m_tone == Tone::Success)
            colour = Theme::success();
        else if (m_tone == Tone::Muted)
            colour = Theme::muted();
        setIcon(Icons::materialIcon(m_icon, colour, 20));
        setIconSize(QSize(20, 20));
    }
    // A changed property takes effect only when the style sheet is applied again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

} // namespace scanvo
