#include "core/gateway/gateway_clock.h"

#include <QDateTime>
#include <QString>

#include <atomic>

namespace scanvo {

namespace {

std::atomic<qint64> g_offsetMs{0};

// "Sun, 06 Nov 1994 08:49:37 GMT" and the RFC 2822 forms Qt reads.
std::optional<qint64> httpDateMs(const QByteArray& header) {
    QString text = QString::fromLatin1(header).trimmed();
    if (text.endsWith(QLatin1String(" GMT")))
        text = text.chopped(4) + QStringLiteral(" +0000");
    const QDateTime time = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!time.isValid())
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

} // namespace

qint64 GatewayClock::offsetMs() {
    return g_offsetMs.load();
}

void GatewayClock::setOffsetMs(qint64 offset) {
    g_offsetMs.store(offset);
}

std::optional<qint64> GatewayClock::correctionFor(const QByteArray& dateHeader, qint64 sentAtMs,
                                                  qint64 receivedAtMs) {
    const std::optional<qint64> dated = httpDateMs(dateHeader);
    if (!dated)
        return std::nullopt;
    // The header drops the milliseconds: the gateway's time lies within the second after it.
    const qint64 serverMs = *dated + 500;
    if (serverMs >= sentAtMs - agreementMarginMs && serverMs <= receivedAtMs + agreementMarginMs)
        return std::nullopt;
    return offsetMs() + (serverMs - receivedAtMs);
}

} // namespace scanvo
