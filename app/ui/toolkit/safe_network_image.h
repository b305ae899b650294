#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace scanvo {

class BusySpinner;

// A picture from a web address, fetched once per run through the raster cache: a small
// spinner while it loads and is decoded (off the user-interface thread), the picture scaled
// to cover its box once it has come, and on failure a crossed-out picture (showErrorIcon) or
// a blank 8 high. Bytes that arrive but are not a picture (or too large a one) draw nothing
// in the box.
class SafeNetworkImage : public QWidget {
    Q_OBJECT
public:
    SafeNetworkImage(const QString& imageUrl, bool showErrorIcon, std::optional<qreal> width = std::nullopt,
                     std::optional<qreal> height = std::nullopt, QWidget* parent = nullptr);

    enum class Shown { Loading, Picture, Nothing, ErrorIcon, Blank };
    Shown shown() const { return m_shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // What it shows changed, and with it perhaps its size (a failure shrinks it to 8 high).
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void showPicture(const QImage& image);
    void redraw();
    int errorIconSize() const;

    QString m_imageUrl;
    bool m_showErrorIcon;
    std::optional<qreal> m_width;
    std::optional<qreal> m_height;
    Shown m_shown = Shown::Loading;
    QImage m_picture;
    BusySpinner* m_spinner;
};

} // namespace scanvo
