#pragma once

#include "core/common/result.h"
#include "core/result/translation_failure.h"

#include <QByteArray>
#include <QString>

namespace scanvo {

// Reads the translation endpoint's answer: status 200 and a JSON body whose element 0 is a
// list of segments, each a list whose element 0 is a piece of the translation. The pieces are
// joined with nothing between them; empty segments and null pieces add nothing. The body is
// decoded as decodeBody() does (core/gateway/body_decoding.h).
Result<QString, TranslationFailure> parseTranslationAnswer(int status, const QByteArray& body,
                                                           const QByteArray& contentType);

} // namespace scanvo
