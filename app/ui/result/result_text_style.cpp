#include "ui/result/result_text_style.h"
#include "ui/toolkit/theme_colours.h"

#include <QBrush>

namespace scanvo {

QFont ResultTextStyle::bodyFont() {
    QFont font(QStringLiteral("YekanBakh"));
    font.setPixelSize(fontPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QTextCharFormat ResultTextStyle::format(RunStyle style) {
    QTextCharFormat format;
    format.setFont(bodyFont(), QTextCharFormat::FontPropertiesAll);
    switch (style) {
    case RunStyle::Plain:
        format.setForeground(textColour());
        format.setBackground(Qt::NoBrush);
        break;
    case RunStyle::CurrentMatch:
        format.setForeground(colours::white);
        format.setBackground(accentBlue());
        format.setFontWeight(QFont::DemiBold);
        break;
    case RunStyle::OtherMatch:
        format.setForeground(textColour());
        format.setBackground(otherMatchBackground());
        format.setFontWeight(QFont::DemiBold);
        break;
    }
    return format;
}

QTextBlockFormat ResultTextStyle::blockFormat() {
    QTextBlockFormat format;
    format.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    format.setAlignment(Qt::AlignJustify);
    format.setLayoutDirection(Qt::RightToLeft);
    return format;
}

} // namespace scanvo
