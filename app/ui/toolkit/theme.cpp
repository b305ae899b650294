#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace scanvo {

namespace {
ThemeData& inForce() {
    static ThemeData theme;
    return theme;
}

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

const ThemeData& Theme::current() {
    return inForce();
}

QPalette Theme::palette(const ThemeData& t) {
    QPalette p;
    const QColor text = t.bodyLarge;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, t.background);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, t.card);
        p.setColor(group, QPalette::AlternateBase, t.background);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, t.card);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, colours::white);
        p.setColor(group, QPalette::Highlight, t.primary);
        p.setColor(group, QPalette::HighlightedText, colours::white);
        p.setColor(group, QPalette::Link, t.primary);
        p.setColor(group, QPalette::ToolTipBase, colours::grey700);
        p.setColor(group, QPalette::ToolTipText, colours::white);
        p.setColor(group, QPalette::PlaceholderText, t.navigationUnselected);
        p.setColor(group, QPalette::Light, t.card);
        p.setColor(group, QPalette::Midlight, t.background);
        p.setColor(group, QPalette::Mid, t.navigationUnselected);
        p.setColor(group, QPalette::Dark, t.navigationUnselected.darker(130));
        p.setColor(group, QPalette::Shadow, t.cardShadow);
    }
    const QColor disabled = t.navigationUnselected;
    p.setColor(QPalette::Disabled, QPalette::Window, t.background);
    p.setColor(QPalette::Disabled, QPalette::Base, t.card);
    p.setColor(QPalette::Disabled, QPalette::Button, t.card);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, disabled);
    return p;
}

QString Theme::styleSheet(const ThemeData& t) {
    const QString primary = css(t.primary);
    QString sheet = QStringLiteral(
        "QFrame[card=\"true\"] { background: %1; border-radius: 12px; }\n"
        // Without text-align, a style sheet draws a button's icon and label apart, the label at the
        // far edge; centred, they sit together in the middle in either direction.
        "QPushButton[variant] { min-height: 36px; padding: 0 16px; border-radius: 8px; text-align: center; "
        "}\n"
        "QPushButton[variant=\"filled\"] { background: %2; color: white; border: none; }\n"
        "QPushButton[variant=\"filled\"]:hover { background: %3; }\n"
        "QPushButton[variant=\"filled\"]:disabled { background: %4; color: %5; }\n"
        "QPushButton[variant=\"outlined\"] { background: transparent; color: %2; border: 1px solid %2; }\n"
        "QPushButton[variant=\"outlined\"]:hover { background: %6; }\n"
        "QPushButton[variant=\"text\"] { background: transparent; color: %2; border: none; }\n"
        "QPushButton[variant=\"text\"]:hover { background: %6; }\n");
    sheet = sheet.arg(css(t.card), primary, css(t.primary.darker(115)), css(colours::disabledFill),
                      css(colours::disabledInk),
                      css(QColor(t.primary.red(), t.primary.green(), t.primary.blue(), 0x14)));
    // Tones recolour any variant; they come after it so that they win.
    const struct {
        const char* name;
        QColor colour;
    } tones[] = {{"danger", danger()}, {"success", success()}, {"muted", muted()}};
    for (const auto& tone : tones) {
        const QString name = QString::fromLatin1(tone.name);
        const QString c = css(tone.colour);
        sheet +=
            QStringLiteral("QPushButton[variant=\"filled\"][tone=\"%1\"] { background: %2; }\n"
                           "QPushButton[variant=\"filled\"][tone=\"%1\"]:hover { background: %3; }\n"
                           "QPushButton[variant=\"outlined\"][tone=\"%1\"] { color: %2; border-color: %2; }\n"
                           "QPushButton[variant=\"text\"][tone=\"%1\"] { color: %2; }\n")
                .arg(name, c, css(tone.colour.darker(115)));
    }
    return sheet;
}

void Theme::apply(QApplication& app, const ThemeData& theme) {
    inForce() = theme;
    // Fusion draws from the palette alone, on every system: the platform's own style would
    // follow a dark system appearance.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    app.setPalette(palette(theme));
    QFont font(theme.fontFamily);
    font.setPixelSize(14);
    app.setFont(font);
    app.setStyleSheet(styleSheet(theme));
}

} // namespace scanvo
