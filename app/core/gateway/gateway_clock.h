#pragma once

#include <QByteArray>

#include <optional>

namespace scanvo {

// How far the gateway's clock is ahead of this machine's, in milliseconds. The gateway refuses
// a signature whose time is minutes off, so a machine whose clock is wrong would fail every
// request; the offset is learnt from the Date of such a refusal and kept for the whole run, so
// every later request is signed with the gateway's time from the start.
class GatewayClock {
public:
    // Answers whose Date lies within this margin of the exchange are taken as agreeing.
    static constexpr qint64 agreementMarginMs = 5000;

    static qint64 offsetMs();
    static void setOffsetMs(qint64 offset); // tests; the run learns it with learnFrom

    // The offset that makes this machine agree with `dateHeader` (an HTTP date, second
    // precision) of an answer to a request sent at `sentAtMs` and answered at `receivedAtMs`
    // (both on the corrected clock). Absent when the header cannot be read or the clocks
    // already agree.
    static std::optional<qint64> correctionFor(const QByteArray& dateHeader, qint64 sentAtMs,
                                               qint64 receivedAtMs);
};

} // namespace scanvo
