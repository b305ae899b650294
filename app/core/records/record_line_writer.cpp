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

namespace {

const char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(QByteArray& out, char16_t unit) {
    out.append("\\u");
    out.append(kHex[(unit >> 12) & 0xf]);
    out.append(kHex[(unit >> 8) & 0xf]);
    out.append(kHex[(unit >> 4) & 0xf]);
    out.append(kHex[unit & 0xf]);
}

// UTF-8 bytes as the inside of a JSON string.
void appendEscapedUtf8(QByteArray& out, const QByteArray& utf8) {
    out.reserve(out.size() + utf8.size() + 2);
    for (const char c : utf8) {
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
            if (static_cast<unsigned char>(c) < 0x20)
                appendUnicodeEscape(out, static_cast<char16_t>(c));
            else
                out.append(c);
        }
    }
}

} // namespace

void RecordLineWriter::appendString(QByteArray& out, const QString& text) {
    out.append('"');
    if (QStringView(text).isValidUtf16()) {
        appendEscapedUtf8(out, text.toUtf8());
    } else {
        // A lone surrogate (JSON may spell one as \ud800) has no UTF-8 form: it is written
        // escaped, so that the text reads back exactly as it was.
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (!c.isSurrogate())
                continue;
            appendEscapedUtf8(out, QStringView(text).sliced(from, i - from).toUtf8());
            appendUnicodeEscape(out, c.unicode());
            from = i + 1;
        }
        appendEscapedUtf8(out, QStringView(text).sliced(from).toUtf8());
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
