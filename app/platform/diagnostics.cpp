#include "platform/diagnostics.h"

#include <cstdio>

namespace scanvo {

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> current;
    return current;
}
} // namespace

void writeDiagnostic(const QString& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void setDiagnosticSink(std::function<void(const QString&)> s) {
    sink() = std::move(s);
}

} // namespace scanvo
