#pragma once

#include <QString>

#include <functional>

namespace scanvo {

// Writes one diagnostic line (the failed operation and why) to the standard output. Such
// lines are never shown to the user and never carry a key, token, signature or body.
void writeDiagnostic(const QString& line);

// Sends the lines elsewhere instead (a test collects them); an empty sink restores stdout.
void setDiagnosticSink(std::function<void(const QString&)> sink);

} // namespace scanvo
