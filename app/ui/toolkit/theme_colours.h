#pragma once

#include <QColor>

// The fixed colours of the theme: every colour a screen draws that the two themes (themes.h)
// do not vary is named here, so no screen writes a colour of its own.
namespace scanvo::colours {

// 0xRRGGBB at an alpha of 0 to 255. QColor(QRgb) would drop the alpha.
constexpr QColor rgb(unsigned value, int alpha = 255) {
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), alpha);
}

inline constexpr QColor white = rgb(0xFFFFFF);
inline constexpr QColor black = rgb(0x000000);

// Material shades.
inline constexpr QColor grey200 = rgb(0xEEEEEE);
inline constexpr QColor grey300 = rgb(0xE0E0E0);
inline constexpr QColor grey400 = rgb(0xBDBDBD);
inline constexpr QColor grey500 = rgb(0x9E9E9E);
inline constexpr QColor grey600 = rgb(0x757575);
inline constexpr QColor grey700 = rgb(0x616161);
inline constexpr QColor grey800 = rgb(0x424242);
inline constexpr QColor grey900 = rgb(0x212121);
inline constexpr QColor red50 = rgb(0xFFEBEE);
inline constexpr QColor red200 = rgb(0xEF9A9A);
inline constexpr QColor red500 = rgb(0xF44336);
inline constexpr QColor red600 = rgb(0xE53935);
inline constexpr QColor red700 = rgb(0xD32F2F);
inline constexpr QColor blue500 = rgb(0x2196F3);
inline constexpr QColor blue700 = rgb(0x1976D2);
inline constexpr QColor green500 = rgb(0x4CAF50);
// The background of a dark notice.
inline constexpr QColor noticeDark = rgb(0x323232);
// The line above the main menu's bottom bar.
inline constexpr QColor barEdge = rgb(0xE8E8E8);
// Black at 38 %: an icon or a label that cannot be used now.
inline constexpr QColor disabledInk = rgb(0x000000, 0x61);
// Black at 12 %: the face of a filled button that cannot be used now.
inline constexpr QColor disabledFill = rgb(0x000000, 0x1F);

// The result screen's own set: near-black text, a bright blue accent and soft surfaces.
inline constexpr QColor ink = rgb(0x1D1D1F);
inline constexpr QColor accentBlue = rgb(0x007AFF);
inline constexpr QColor accentBlueWash = rgb(0x007AFF, 26);
inline constexpr QColor accentBlueMatch = rgb(0x007AFF, 76);
inline constexpr QColor chipFace = rgb(0xF2F4F7);
inline constexpr QColor chipEdge = rgb(0xE0E4EA);
inline constexpr QColor divider = rgb(0xE5E7EB);
inline constexpr QColor insetFace = rgb(0xF5F7FA);
inline constexpr QColor bannerFrom = rgb(0xEAF3FF);
inline constexpr QColor bannerTo = rgb(0xF6F0FF);
// The thin edge of a page tile.
inline constexpr QColor sheetEdge = rgb(0xD0D5DD);

// Brand marks.
inline constexpr QColor telegramChannel = rgb(0x229ED9);
inline constexpr QColor telegram = rgb(0x26A5E4);
inline constexpr QColor whatsApp = rgb(0x25D366);
inline constexpr QColor xMark = rgb(0x000000);

// Shades laid over what is under them.
inline constexpr QColor scrim = rgb(0x000000, 0x8A);
inline constexpr QColor dialogShadow = rgb(0x000000, 60);
inline constexpr QColor cardEdge = rgb(0x000000, 20);
inline constexpr QColor knobEdge = rgb(0x000000, 40);
inline constexpr QColor rowHover = rgb(0x000000, 0x08);
inline constexpr QColor rowPressed = rgb(0x000000, 0x14);
inline constexpr QColor headingHover = rgb(0x000000, 0x10);
inline constexpr QColor buttonHover = rgb(0x000000, 15);
inline constexpr QColor veil = rgb(0xFFFFFF, 128);
inline constexpr QColor captureDimming = rgb(0x000000, 96);
inline constexpr QColor captureLabel = rgb(0x000000, 170);
inline constexpr QColor cropOutside = rgb(0x000000, 140);
inline constexpr QColor cropFrame = rgb(0xFFFFFF, 220);
inline constexpr QColor cropGrid = rgb(0xFFFFFF, 160);

} // namespace scanvo::colours
