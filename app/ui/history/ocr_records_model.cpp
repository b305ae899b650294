#include "ui/history/ocr_records_model.h"

#include "core/common/json_text.h"
#include "core/records/record_labels.h"

#include <QByteArray>
#include <QJsonValue>

#include <algorithm>
#include <numeric>

namespace scanvo {

namespace {

QImage thumbnailOf(const QJsonObject& record) {
    return OcrRecordsModel::coveredThumbnail(jsonTextOrEmpty(record, QLatin1StringView("thumbnail")),
                                             OcrRecordsModel::thumbnailSize);
}

} // namespace

OcrRecordsModel::OcrRecordsModel(QObject* parent)
    : QAbstractListModel(parent) {
    // About three screens of cards; a 60 x 60 picture is 14 KB.
    m_thumbnails.setMaxCost(200);
}

void OcrRecordsModel::setRecords(QList<QJsonObject> records, const QDateTime& now,
                                 const QList<QImage>& firstThumbnails) {
    beginResetModel();
    m_now = now;
    m_thumbnails.clear();
    m_labels.clear();
    m_serials.clear();
    m_records = std::move(records);
    m_firstSerial = m_nextSerial;
    m_nextSerial += quint64(m_records.size());
    for (qsizetype row = 0; row < std::min(firstThumbnails.size(), m_records.size()); ++row)
        m_thumbnails.insert(m_firstSerial + quint64(row), new QImage(firstThumbnails.at(row)), 1);
    endResetModel();
}

void OcrRecordsModel::clear() {
    beginResetModel();
    m_records.clear();
    m_serials.clear();
    m_labels.clear();
    m_thumbnails.clear();
    endResetModel();
}

quint64 OcrRecordsModel::serialAt(int row) const {
    return m_serials.isEmpty() ? m_firstSerial + quint64(row) : m_serials.at(row);
}

int OcrRecordsModel::rowOfSerial(quint64 serial) const {
    if (m_serials.isEmpty()) {
        const bool inRange = serial >= m_firstSerial && serial - m_firstSerial < quint64(m_records.size());
        return inRange ? int(serial - m_firstSerial) : -1;
    }
    const qsizetype row = m_serials.indexOf(serial);
    return row < 0 ? -1 : int(row);
}

void OcrRecordsModel::removeRowAt(int row) {
    if (row < 0 || row >= m_records.size())
        return;
    beginRemoveRows({}, row, row);
    const quint64 serial = serialAt(row);
    if (m_serials.isEmpty()) {
        m_serials.resize(m_records.size());
        std::iota(m_serials.begin(), m_serials.end(), m_firstSerial);
    }
    m_thumbnails.remove(serial);
    m_labels.remove(serial);
    m_records.removeAt(row);
    m_serials.removeAt(row);
    endRemoveRows();
}

int OcrRecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant OcrRecordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const QJsonObject& record = m_records.at(index.row());
    const quint64 serial = serialAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PreviewRole: {
        std::optional<QString>& preview = m_labels[serial].preview;
        if (!preview)
            preview = textPreview(jsonTextOrEmpty(record, QLatin1StringView("text")), previewLimit);
        return *preview;
    }
    case DateLabelRole: {
        std::optional<QString>& label = m_labels[serial].dateLabel;
        if (!label)
            label = dateLabel(jsonTextOrEmpty(record, QLatin1StringView("createdAt")), m_now);
        return *label;
    }
    case ThumbnailRole: {
        if (QImage* cached = m_thumbnails.object(serial))
            return *cached;
        auto* image = new QImage(thumbnailOf(record));
        const QImage copy = *image;
        m_thumbnails.insert(serial, image, 1);
        return copy;
    }
    case TextRole:
        return jsonTextOrEmpty(record, QLatin1StringView("text"));
    case IdTextRole:
        return idText(record);
    case SerialRole:
        return serial;
    default:
        return {};
    }
}

QString OcrRecordsModel::idText(const QJsonObject& record) {
    const QJsonValue id = record.value(QLatin1StringView("id"));
    if (!id.isDouble())
        return {};
    const qint64 whole = id.toInteger(std::numeric_limits<qint64>::min());
    if (whole == std::numeric_limits<qint64>::min())
        return {};
    return QString::number(whole);
}

QString OcrRecordsModel::dateLabel(const QString& createdAt, const QDateTime& now) {
    return recordDateLabel(createdAt, now);
}

QList<QImage> OcrRecordsModel::coveredThumbnails(const QList<QJsonObject>& records, qsizetype count) {
    QList<QImage> thumbnails;
    for (qsizetype row = 0; row < std::min(count, records.size()); ++row)
        thumbnails.append(thumbnailOf(records.at(row)));
    return thumbnails;
}

QImage OcrRecordsModel::coveredThumbnail(const QString& base64, int size) {
    if (base64.isEmpty())
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QImage picture = QImage::fromData(*decoded);
    if (picture.isNull())
        return {};
    const QImage scaled =
        picture.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size);
}

} // namespace scanvo
