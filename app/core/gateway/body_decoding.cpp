#include "core/gateway/body_decoding.h"

#include <QList>
#include <QStringDecoder>

namespace scanvo {

QByteArray mediaType(const QByteArray& contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

QByteArray declaredCharset(const QByteArray& contentType) {
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype eq = parameter.indexOf('=');
        if (eq < 0 || parameter.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return QByteArray();
}

bool isJsonContentType(const QByteArray& contentType) {
    const QByteArray type = mediaType(contentType);
    return type == "application/json" || (type.contains('/') && type.endsWith("+json"));
}

QString decodeBody(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = declaredCharset(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(body);
    }
    if (mediaType(contentType) == "application/json")
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

} // namespace scanvo
