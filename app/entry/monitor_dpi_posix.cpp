#include "entry/monitor_dpi.h"

#include <QGuiApplication>
#include <QScreen>

namespace scanvo::entry {

std::uint32_t monitorDpi(void*) {
    // No monitor handles here: the primary screen's scale, as 96 × device pixel ratio.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    return static_cast<std::uint32_t>(qRound(96 * screen->devicePixelRatio()));
}

} // namespace scanvo::entry
