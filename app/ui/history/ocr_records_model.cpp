#include "ui/history/ocr_records_model.h"

#include "core/common/json_text.h"
#include "core/records/record_labels.h"

#include <QByteArray>
#include <QJsonValue>

namespace scanvo {

OcrRecordsModel::OcrRecordsModel(QObject* parent)
    : QAbstractListModel(parent) {
    // About three screens of cards; a 60 x 60 picture is 14 KB.
    m_thumbnails.setMaxCost(200);
}

void OcrRecordsModel::setRecords(const QList<QJsonObject>& records, const QDateTime& now) {
    beginResetModel();
    m_now = now;
    m_thumbnails.clear();
    m_rows.clear();
    m_rows.reserve(records.size());
    for (const QJsonObject& record : records)
        m_rows.append(Row{record, m_nextSerial++, std::nullopt, std::nullopt});
    endResetModel();
}

void OcrRecordsModel::clear() {
    beginResetModel();
    m_rows.clear();
    m_thumbnails.clear();
    endResetModel();
}

int OcrRecordsModel::rowOfSerial(quint64 serial) const {
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).serial == serial)
            return row;
    }
    return -1;
}

void OcrRecordsModel::removeRowAt(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_thumbnails.remove(m_rows.at(row).serial);
    m_rows.removeAt(row);
    endRemoveRows();
}

int OcrRecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OcrRecordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case PreviewRole:
        if (!row.preview)
            row.preview = textPreview(jsonTextOrEmpty(row.record, QLatin1StringView("text")), previewLimit);
        return *row.preview;
    case DateLabelRole:
        if (!row.dateLabel)
            row.dateLabel = dateLabel(jsonTextOrEmpty(row.record, QLatin1StringView("createdAt")), m_now);
        return *row.dateLabel;
    case ThumbnailRole: {
        if (QImage* cached = m_thumbnails.object(row.serial))
            return *cached;
        auto* image = new QImage(
            coveredThumbnail(jsonTextOrEmpty(row.record, QLatin1StringView("thumbnail")), thumbnailSize));
        const QImage copy = *image;
        m_thumbnails.insert(row.serial, image, 1);
        return copy;
    }
    case TextRole:
        return jsonTextOrEmpty(row.record, QLatin1StringView("text"));
    case IdTextRole:
        return idText(row.record);
    case SerialRole:
        return row.serial;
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
