#pragma once

#include <QString>

namespace scanvo {

// Writes one diagnostic line (the failed operation and why) to the standard output. Such
// lines are never shown to the user and never carry a key, token, signature or body.
void writeDiagnostic(const QString& line);

} // namespace scanvo
