#include "core/result/translation_answer.h"

#include "core/gateway/body_decoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace scanvo {

using namespace Qt::StringLiterals;

namespace {

using Answer = Result<QString, TranslationFailure>;

Answer unreadable(const QString& detail) {
    return Answer::failure(TranslationFailure{TranslationFailure::Kind::UnreadableAnswer, detail});
}

// A piece as text: strings as they are, numbers and booleans in their JSON form, lists and
// maps as compact JSON. Null carries no text.
QString pieceText(const QJsonValue& piece) {
    switch (piece.type()) {
    case QJsonValue::String:
        return piece.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(piece.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(piece.toArray()).toJson(QJsonDocument::Compact));
    default: {
        // Numbers and booleans: their JSON spelling, taken from a one-element list.
        const QByteArray wrapped = QJsonDocument(QJsonArray{piece}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    }
    }
}

} // namespace

Answer parseTranslationAnswer(int status, const QByteArray& body, const QByteArray& contentType) {
    if (status != 200) {
        return Answer::failure(
            TranslationFailure{TranslationFailure::Kind::ServerStatus, u"status %1"_s.arg(status)});
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(decodeBody(body, contentType).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return unreadable(u"not JSON: %1 at offset %2"_s.arg(error.errorString()).arg(error.offset));
    if (!document.isArray() || document.array().isEmpty())
        return unreadable(u"the answer is not a list with a first element"_s);
    const QJsonValue first = document.array().at(0);
    if (!first.isArray())
        return unreadable(u"the first element of the answer is not a list"_s);

    QString translation;
    for (const QJsonValue& segment : first.toArray()) {
        if (!segment.isArray())
            return unreadable(u"a segment of the answer is not a list"_s);
        const QJsonArray pieces = segment.toArray();
        if (!pieces.isEmpty())
            translation += pieceText(pieces.at(0));
    }
    if (translation.isEmpty()) {
        return Answer::failure(
            TranslationFailure{TranslationFailure::Kind::EmptyTranslation, u"no piece of translation"_s});
    }
    return Answer::success(translation);
}

} // namespace scanvo
