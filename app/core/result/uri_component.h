#pragma once

#include <QByteArray>
#include <QString>

namespace scanvo {

// `text` as one URI component: its UTF-8 bytes, every byte percent-encoded (upper-case hex)
// except the ASCII letters, digits and - _ . ! ~ * ' ( ). A space becomes %20, never "+".
QByteArray encodeUriComponent(const QString& text);

} // namespace scanvo
