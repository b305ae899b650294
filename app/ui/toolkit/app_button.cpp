#include "ui/toolkit/app_button.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"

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

void AppButton::restyle() {
    static const char* const variants[] = {"filled", "outlined", "text"};
    static const char* const tones[] = {"", "danger", "success", "muted"};
    setProperty("variant", QString::fromLatin1(variants[int(m_variant)]));
    setProperty("tone", QString::fromLatin1(tones[int(m_tone)]));
    if (!m_icon.isEmpty()) {
        QColor colour = Theme::current().primary;
        if (m_variant == Variant::Filled)
            colour = Qt::white;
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
