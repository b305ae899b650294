#include "ui/toolkit/plain_network_picture.h"

#include "platform/url_launcher.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

namespace scanvo {

namespace {
constexpr qint64 maxBytes = 8 * 1024 * 1024;

QNetworkAccessManager& network() {
    static auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}
} // namespace

PlainNetworkPicture::PlainNetworkPicture(const QString& address, QSize size, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(size);
    const QUrl url(address);
    if (!isWebAddress(url))
        return;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network().get(request);
    reply->setParent(this); // leaving with the widget aborts it
    // A promotion picture is small; a body past the limit is not held in memory.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200 || reply->bytesAvailable() > maxBytes)
            return;
        m_picture = QImage::fromData(reply->readAll());
        if (m_picture.isNull())
            return;
        update();
        emit loaded();
    });
}

void PlainNetworkPicture::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect box(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(box, m_picture);
}

} // namespace scanvo
