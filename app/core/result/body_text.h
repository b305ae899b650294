#pragma once

#include "core/common/result.h"

#include <QByteArray>
#include <QString>

namespace scanvo {

// An HTTP body as text, decoded by the charset its content type declares. Without one,
// application/json is read as UTF-8 and anything else as Latin-1. A charset that is not known
// or bytes that are not valid in it are a failure, never a silently altered text.
Result<QString> decodeBodyText(const QByteArray& body, const QByteArray& contentType);

} // namespace scanvo
