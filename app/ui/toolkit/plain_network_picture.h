#pragma once

#include <QImage>
#include <QWidget>

namespace scanvo {

// A picture from a web address, drawn inside its fixed box, aspect ratio kept. It comes
// through the raster cache (NetworkImageCache) like every network picture, so a body over
// the cache's bound (8 MB) is dropped and the picture is decoded off the user-interface
// thread. Nothing is drawn while it loads or when it cannot be had; only http and https
// addresses are requested.
class PlainNetworkPicture : public QWidget {
    Q_OBJECT
public:
    PlainNetworkPicture(const QString& address, QSize size, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }

signals:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takePicture(const QImage& image);

    QString m_address;
    QImage m_picture;
};

} // namespace scanvo
