#pragma once

#include <QByteArray>
#include <QString>

namespace scanvo {

// The media type of a Content-Type value, lower case and without parameters
// ("application/json; charset=utf-8" gives "application/json").
QByteArray mediaType(const QByteArray& contentType);

// The charset parameter of a Content-Type value, or an empty array when it declares none.
QByteArray declaredCharset(const QByteArray& contentType);

// Whether the type is JSON: application/json or a structured "+json" type.
bool isJsonContentType(const QByteArray& contentType);

// Turns an answer's body into text by its Content-Type: in the charset it declares; without
// one (or with one this system cannot decode), JSON as UTF-8 and everything else as Latin-1.
QString decodeBody(const QByteArray& body, const QByteArray& contentType);

} // namespace scanvo
