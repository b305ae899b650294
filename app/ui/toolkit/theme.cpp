#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace scanvo {

namespace {
ThemeData& inForce() {
    static ThemeData theme;
    return theme;
}

const char* pieceName(Theme::Piece piece) {
    switch (piece) {
    case Theme::Piece::Clear:
        return "clear";
    case Theme::Piece::CardList:
        return "cardList";
    case Theme::Piece::Chip:
        return "chip";
    case Theme::Piece::ChipOn:
        return "chipOn";
    case Theme::Piece::Counter:
        return "counter";
    case Theme::Piece::Inset:
        return "inset";
    case Theme::Piece::Banner:
        return "banner";
    case Theme::Piece::WarningBox:
        return "warningBox";
    case Theme::Piece::Link:
        return "link";
    case Theme::Piece::InlineLink:
        return "inlineLink";
    case Theme::Piece::Choice:
        return "choice";
    case Theme::Piece::NavigationBar:
        return "navigationBar";
    case Theme::Piece::AccentBar:
        return "accentBar";
    case Theme::Piece::IconDisc:
        return "iconDisc";
    case Theme::Piece::CornerBadge:
        return "cornerBadge";
    case Theme::Piece::Sheet:
        return "sheet";
    case Theme::Piece::SheetHandle:
        return "sheetHandle";
    }
    return "";
}

// The pieces' rules. Where a variant or card rule matches the same widget, the piece's rule is
// at least as specific and comes after it, so the piece wins.
QString pieceRules(const ThemeData& t) {
    const auto css = [](const QColor& c) { return Theme::css(c); };
    QString rules = QStringLiteral(
        "*[piece=\"clear\"] { background: transparent; }\n"
        "QToolButton[piece=\"clear\"] { border: none; }\n"
        "QListView[piece=\"cardList\"] { background: transparent; padding-top: 12px; padding-bottom: 12px; "
        "}\n"
        "QPushButton[piece=\"chip\"] { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; "
        "padding: 4px 12px; }\n"
        "QPushButton[piece=\"chipOn\"] { background: %2; color: %4; border: none; border-radius: 14px; "
        "padding: 4px 12px; font-weight: 600; }\n"
        "QLabel[piece=\"counter\"] { background: %5; border-radius: 8px; padding: 4px 8px; }\n"
        "QPlainTextEdit[piece=\"inset\"] { background: %6; border: none; border-radius: 8px; padding: 6px; "
        "}\n"
        "QFrame[card=\"true\"][piece=\"banner\"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
        "stop:0 %7, stop:1 %8); border-radius: 16px; }\n");
    rules = rules.arg(css(colours::chipFace), css(colours::accentBlue), css(colours::chipEdge),
                      css(colours::white), css(colours::accentBlueWash), css(colours::insetFace),
                      css(colours::bannerFrom), css(colours::bannerTo));
    QString more = QStringLiteral(
        "QFrame[piece=\"warningBox\"] { background: %1; border: 1px solid %2; border-radius: 8px; }\n"
        "QPushButton[piece=\"link\"] { color: %3; border: none; background: transparent; }\n"
        "QPushButton[variant][piece=\"inlineLink\"] { padding: 0 4px; min-height: 24px; "
        "text-decoration: underline; }\n"
        "QPushButton[piece=\"choice\"] { border: none; border-radius: 8px; }\n"
        "QPushButton[piece=\"choice\"]:hover { background: %4; }\n"
        "QWidget[piece=\"navigationBar\"] { background: %5; border-top: 1px solid %6; }\n"
        "QFrame[piece=\"accentBar\"] { background: %7; border-radius: 2px; }\n"
        "QLabel[piece=\"iconDisc\"] { background: %8; border-radius: 26px; }\n");
    more = more.arg(css(colours::red50), css(colours::red200), css(colours::blue700),
                    css(colours::buttonHover), css(t.navigationBackground), css(colours::barEdge),
                    css(t.primary), css(QColor(t.primary.red(), t.primary.green(), t.primary.blue(), 30)));
    QString last = QStringLiteral(
        "QLabel[piece=\"cornerBadge\"] { background: %1; color: %2; border-top-left-radius: 10px; "
        "border-bottom-right-radius: 8px; padding: 1px 6px; }\n"
        "QFrame[piece=\"sheet\"] { background: %3; border-top-left-radius: 16px; border-top-right-radius: "
        "16px; }\n"
        "QWidget[piece=\"sheetHandle\"] { background: %4; border-radius: 2px; }\n");
    last = last.arg(css(Theme::success()), css(colours::white), css(t.card), css(colours::grey400));
    return rules + more + last;
}
} // namespace

QString Theme::css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void Theme::setPiece(QWidget* widget, Piece piece) {
    widget->setProperty("piece", QString::fromLatin1(pieceName(piece)));
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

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
    return sheet + pieceRules(t);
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
