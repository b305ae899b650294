#include "platform/diagnostics.h"

#include <cstdio>

namespace scanvo {

void writeDiagnostic(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace scanvo
