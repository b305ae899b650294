#pragma once

#include "ui/toolkit/theme_colours.h"

#include <QColor>
#include <QString>

#include <chrono>

namespace scanvo {

// One notice of the application-wide queue (see notices.h): a short message floating at the
// bottom of the window, with an optional bold title and a Material icon.
struct Notice {
    // Colours the screens use: errors red, success blue, the result screen's dark.
    static QColor errorColour() { return colours::red500; }
    static QColor successColour() { return colours::blue500; }
    static QColor darkColour() { return colours::noticeDark; }
    // A duration this long (or longer) never runs out: the notice stays until it is hidden.
    static constexpr std::chrono::milliseconds untilHidden = std::chrono::hours(24 * 365);

    QString message;
    QString title;
    QString icon; // a Material icon name ("error"), drawn in `foreground`
    QColor background = darkColour();
    QColor foreground = colours::white;
    std::chrono::milliseconds duration = std::chrono::seconds(4);
    // How long it takes to slide in and out; 0 shows and hides it at once.
    std::chrono::milliseconds slide = std::chrono::milliseconds(250);
};

using NoticeHandle = quint64;

} // namespace scanvo
