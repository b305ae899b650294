#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace scanvo {

// The history's records as a list model. What a card shows (the preview, the date label, the
// covered thumbnail) is worked out only when a card asks for it, so a history of thousands
// of records costs nothing until its cards come into view. Every row keeps a serial number of
// its own, so an answer that arrives later finds its record again however the list has moved.
class OcrRecordsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        PreviewRole = Qt::UserRole + 1, // the two-line preview, empty when there is nothing to show
        DateLabelRole,                  // `_formatDate` of "createdAt"
        ThumbnailRole,                  // QImage covering 60 x 60, null when it does not decode
        TextRole,                       // the record's "text"
        IdTextRole,                     // "id" as decimal text, empty when absent
        SerialRole,                     // the row's own serial number
    };

    static constexpr int thumbnailSize = 60;
    static constexpr int previewLimit = 100;

    explicit OcrRecordsModel(QObject* parent = nullptr);

    // Replaces every row; `now` is the moment the date labels are counted from.
    void setRecords(const QList<QJsonObject>& records, const QDateTime& now);
    void clear();
    // The row that holds `serial` now, or -1 when it has gone.
    int rowOfSerial(quint64 serial) const;
    void removeRowAt(int row);
    const QJsonObject& recordAt(int row) const { return m_rows.at(row).record; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The record's "id" as decimal text (an integer member), else the empty text.
    static QString idText(const QJsonObject& record);
    // The card's date label for `createdAt`, counted from `now`.
    static QString dateLabel(const QString& createdAt, const QDateTime& now);
    // Base64 picture bytes decoded and cut to cover a square of `size`; null when they are
    // not a picture.
    static QImage coveredThumbnail(const QString& base64, int size);

private:
    struct Row {
        QJsonObject record;
        quint64 serial = 0;
        mutable std::optional<QString> preview;
        mutable std::optional<QString> dateLabel;
    };

    QList<Row> m_rows;
    QDateTime m_now;
    quint64 m_nextSerial = 1;
    // Decoded thumbnails of the rows seen lately, by serial (a null image: does not decode).
    mutable QCache<quint64, QImage> m_thumbnails;
};

} // namespace scanvo
