#pragma once

#include <QImage>
#include <QWidget>

class QNetworkReply;

namespace scanvo {

// A picture from a web address, fetched once for this widget (not through the process-wide
// caches) and drawn inside its fixed box, aspect ratio kept. Nothing is drawn while it loads
// or when it cannot be had; only http and https addresses are requested, and a body over
// 8 MB is dropped.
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
    QImage m_picture;
};

} // namespace scanvo
