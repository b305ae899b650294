#include "core/records/record_line_writer.h"

#include "core/records/record_format.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace scanvo {

namespace {

void appendInteger(QByteArray& out, qint64 n) {
    out.append(QByteArray::number(n));
}

void appendNumber(QByteArray& out, double d) {
    // JSON has no NaN or infinity; such a value cannot come from a parsed line.
    if (!std::isfinite(d)) {
        out.append("null");
        return;
    }
    out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
}

void appendArray(QByteArray& out, const QJsonArray& array) {
    out.append('[');
    bool first = true;
    for (const QJsonValue& v : array) {
        if (!first)
            out.append(',');
        first = false;
        RecordLineWriter::appendValue(out, v);
    }
    out.append(']');
}

} // namespace

void RecordLineWriter::appendString(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
    out.append('"');
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (u < 0x20) {
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 0xf]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void RecordLineWriter::appendValue(QByteArray& out, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        // Whole numbers are written as integers, exactly (a key or an id beyond 2^53 keeps
        // every digit); other numbers in their shortest form that reads back the same.
        if (const qint64 n = value.toInteger(0); n != 0 || value.toDouble() == 0.0)
            appendInteger(out, n);
        else
            appendNumber(out, value.toDouble());
        break;
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array:
        appendArray(out, value.toArray());
        break;
    case QJsonValue::Object:
        appendObject(out, value.toObject(), {});
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    }
}

void RecordLineWriter::appendObject(QByteArray& out, const QJsonObject& object,
                                    const QStringList& fieldOrder) {
    out.append('{');
    bool first = true;
    auto member = [&](const QString& name, const QJsonValue& v) {
        if (!first)
            out.append(',');
        first = false;
        appendString(out, name);
        out.append(':');
        appendValue(out, v);
    };
    for (const QString& name : fieldOrder) {
        const auto it = object.constFind(name);
        if (it != object.constEnd())
            member(name, it.value());
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!fieldOrder.contains(it.key()))
            member(it.key(), it.value());
    }
    out.append('}');
}

QByteArray RecordLineWriter::header() {
    QByteArray out;
    out.append("{\"version\":");
    appendInteger(out, RecordFormat::dataVersion);
    out.append(",\"");
    out.append(RecordFormat::formatMember);
    out.append("\":");
    appendInteger(out, RecordFormat::formatVersion);
    out.append("}\n");
    return out;
}

QByteArray RecordLineWriter::valueLine(qint64 key, const QString& store, const QJsonObject& value,
                                       const QStringList& fieldOrder) {
    QByteArray out;
    out.append("{\"key\":");
    appendInteger(out, key);
    out.append(",\"store\":");
    appendString(out, store);
    out.append(",\"value\":");
    appendObject(out, value, fieldOrder);
    out.append("}\n");
    return out;
}

QByteArray RecordLineWriter::deletionLine(qint64 key, const QString& store) {
    QByteArray out;
    out.append("{\"key\":");
    appendInteger(out, key);
    out.append(",\"deleted\":true,\"store\":");
    appendString(out, store);
    out.append("}\n");
    return out;
}

} // namespace scanvo
