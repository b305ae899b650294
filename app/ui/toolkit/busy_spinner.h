#pragma once

#include <QTimer>
#include <QWidget>

namespace scanvo {

// An indeterminate circular progress indicator: an arc that keeps turning while shown.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int diameter = 28, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // The arc's width; by default a ninth of the diameter, and at least 2.
    void setStrokeWidth(qreal width) { m_stroke = width; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    int m_angle = 0;
    qreal m_stroke = 0;
    QTimer m_timer;
};

} // namespace scanvo
