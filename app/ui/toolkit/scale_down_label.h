#pragma once

#include <QWidget>

namespace scanvo {

// One line of text aligned to the start of its box and scaled down as a whole when it is
// wider than the box, never up.
class ScaleDownLabel : public QWidget {
    Q_OBJECT
public:
    explicit ScaleDownLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // 1 when the text fits, less when it is drawn smaller.
    qreal scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace scanvo
