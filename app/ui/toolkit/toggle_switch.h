#pragma once

#include "ui/toolkit/theme_colours.h"

#include <QAbstractButton>

namespace scanvo {

// An on/off switch: a rounded track with a round thumb, the track green when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {46, 26}; }
    static QColor onColour() { return colours::green500; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace scanvo
