#include "core/result/body_text.h"

#include <QList>
#include <QStringDecoder>

namespace scanvo {

using namespace Qt::StringLiterals;

namespace {

struct ContentType {
    QByteArray mediaType; // lower case, e.g. "application/json"
    QByteArray charset;   // as declared, without quotes; empty when none
};

ContentType parseContentType(const QByteArray& value) {
    ContentType type;
    const QList<QByteArray> parts = value.split(';');
    type.mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray charset = parameter.mid(equals + 1).trimmed();
        if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        type.charset = charset;
        break;
    }
    return type;
}

} // namespace

Result<QString> decodeBodyText(const QByteArray& body, const QByteArray& contentType) {
    const ContentType type = parseContentType(contentType);
    QByteArray charset = type.charset;
    if (charset.isEmpty())
        charset = type.mediaType == "application/json" ? QByteArray("utf-8") : QByteArray("iso-8859-1");

    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return Result<QString>::failure(u"unknown charset %1"_s.arg(QString::fromLatin1(charset)));
    QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return Result<QString>::failure(u"the body is not valid %1"_s.arg(QString::fromLatin1(charset)));
    }
    return Result<QString>::success(std::move(text));
}

} // namespace scanvo
