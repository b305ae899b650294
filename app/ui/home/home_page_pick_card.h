#pragma once

#include "ui/toolkit/tap_button.h"

namespace scanvo {

// The card that starts a conversion: in reading order the icon in a circle, the title above
// the subtitle, and a forward arrow. The whole card is one button.
class HomePagePickCard : public TapButton {
    Q_OBJECT
public:
    HomePagePickCard(const QString& materialIcon, const QString& subtitle, const QString& title,
                     QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace scanvo
