#pragma once

#include <QWidget>

class QSvgRenderer;

namespace scanvo {

class BusySpinner;

// An SVG icon from a web address, fetched once per run through the SVG cache: a small
// spinner while it loads, the icon at its size once it has come, and a placeholder of four
// outlined squares when the fetch failed or the document does not parse.
class SafeSvgImage : public QWidget {
    Q_OBJECT
public:
    SafeSvgImage(const QString& imageUrl, qreal width = 24, qreal height = 24, QWidget* parent = nullptr);

    enum class Shown { Loading, Icon, Fallback };
    Shown shown() const { return m_shown; }

    QSize sizeHint() const override { return {int(m_width), int(m_height)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QString m_imageUrl;
    qreal m_width;
    qreal m_height;
    Shown m_shown = Shown::Loading;
    QSvgRenderer* m_renderer;
    BusySpinner* m_spinner;
};

} // namespace scanvo
