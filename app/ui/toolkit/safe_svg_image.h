#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace scanvo {

class BusySpinner;

// An SVG icon from a web address, fetched once per run through the SVG cache: a small
// spinner while it loads, the icon at its size once it has come, and a placeholder of four
// outlined squares when the fetch failed or the document does not parse.
//
// The fetched document is parsed and drawn on Qt's thread pool, into a picture at the
// widget's device-pixel size; it is drawn again there when that size changes.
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void render();
    void show(Shown shown);

    QString m_imageUrl;
    qreal m_width;
    qreal m_height;
    Shown m_shown = Shown::Loading;
    QByteArray m_body;  // the document, once fetched
    QImage m_icon;      // the document drawn at the size asked for last
    QSize m_renderSize; // the device-pixel size of the latest render asked for
    int m_renders = 0;  // so that only the latest render is taken
    BusySpinner* m_spinner;
};

} // namespace scanvo
