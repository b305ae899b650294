#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace scanvo {

// The history's records as a list model. What a card shows (the preview, the date label, the
// covered thumbnail) is worked out only when a card asks for it, so a history of thousands
// of records costs nothing until its cards come into view. Every row keeps a serial number of
// its own, so an answer that arrives later finds its record again however the list has moved.
//
// The records are kept in the list they arrive in, which the store built on its own thread,
// not copied into rows of the model's: an array of thousands of rows is fresh memory for the
// user-interface thread, written in the same turn as the first cards' paint.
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

    // Replaces every row; `now` is the moment the date labels are counted from. `firstThumbnails`
    // are the covered thumbnails of the first rows, decoded beforehand (see coveredThumbnails).
    void setRecords(QList<QJsonObject> records, const QDateTime& now,
                    const QList<QImage>& firstThumbnails = {});
    void clear();
    // The row that holds `serial` now, or -1 when it has gone.
    int rowOfSerial(quint64 serial) const;
    void removeRowAt(int row);
    const QJsonObject& recordAt(int row) const { return m_records.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The record's "id" as decimal text (an integer member), else the empty text.
    static QString idText(const QJsonObject& record);
    // The card's date label for `createdAt`, counted from `now`.
    static QString dateLabel(const QString& createdAt, const QDateTime& now);
    // Base64 picture bytes decoded and cut to cover a square of `size`; null when they are
    // not a picture.
    static QImage coveredThumbnail(const QString& base64, int size);
    // The thumbnails of the first `count` records as the cards show them; safe on any thread.
    static QList<QImage> coveredThumbnails(const QList<QJsonObject>& records, qsizetype count);

private:
    // What a card has shown of its record, kept once worked out.
    struct Labels {
        std::optional<QString> preview;
        std::optional<QString> dateLabel;
    };

    quint64 serialAt(int row) const;

    QList<QJsonObject> m_records;
    // The rows' serials once a row has gone; until then row r has m_firstSerial + r.
    QList<quint64> m_serials;
    quint64 m_firstSerial = 1;
    quint64 m_nextSerial = 1;
    QDateTime m_now;
    mutable QHash<quint64, Labels> m_labels;
    // Decoded thumbnails of the rows seen lately, by serial (a null image: does not decode).
    mutable QCache<quint64, QImage> m_thumbnails;
};

} // namespace scanvo
