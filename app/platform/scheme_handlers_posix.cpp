#include "platform/scheme_handlers.h"

#include <QProcess>

namespace scanvo {

// The desktop opens addresses through xdg-open, which starts whether or not any program takes
// the scheme; xdg-mime names the program that would, or nothing.
std::optional<bool> desktopHandlesScheme(const QString& scheme) {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForStarted(2000))
        return std::nullopt;
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace scanvo
