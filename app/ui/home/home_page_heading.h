#pragma once

#include "ui/toolkit/tap_button.h"

namespace scanvo {

// A section heading of the home page with a forward arrow at its far end; the whole row is
// one button.
class HomePageHeading : public TapButton {
    Q_OBJECT
public:
    explicit HomePageHeading(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace scanvo
