#pragma once

#include <QWidget>

namespace scanvo {

// Wrapped text of at most `maxLines` lines; what does not fit ends in an ellipsis.
class ClampedTextLabel : public QWidget {
    Q_OBJECT
public:
    explicit ClampedTextLabel(int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColour(const QColor& colour);
    // The lines as drawn at the present width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    int m_maxLines;
    QString m_text;
    QColor m_colour;
};

} // namespace scanvo
