#pragma once

#include <QString>

namespace scanvo {

// The preview of a notification's body in its row: line feeds removed; a body longer than 40
// UTF-16 units (before the removal) gives its first 40 and "...", never half a surrogate pair.
QString notificationBodyPreview(const QString& body);

} // namespace scanvo
