#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace scanvo {

// Writes the lines of a record file. QJsonObject sorts its members, but the layout fixes
// their order, so the lines are written here, compactly (no spaces between tokens) and each
// ended by a line feed. A record's members come in `fieldOrder` first; members the order
// does not name follow in sorted order, so nothing read from a file is ever lost.
class RecordLineWriter {
public:
    static QByteArray header();
    static QByteArray valueLine(qint64 key, const QString& store, const QJsonObject& value,
                                const QStringList& fieldOrder);
    static QByteArray deletionLine(qint64 key, const QString& store);

    // One JSON value, compact, members of nested objects in sorted order.
    static void appendValue(QByteArray& out, const QJsonValue& value);
    static void appendString(QByteArray& out, const QString& text);
    static void appendObject(QByteArray& out, const QJsonObject& object, const QStringList& fieldOrder);
};

} // namespace scanvo
