#include "core/capture/conversion_cooldown.h"

#include <limits>

namespace scanvo {

namespace {
std::optional<qint64> decimal(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
} // namespace

CooldownCheck checkCooldown(const std::optional<QString>& lastConversionTime,
                            const std::optional<QString>& convertDelay, qint64 nowMsSinceEpoch) {
    CooldownCheck check;
    const std::optional<qint64> last = decimal(lastConversionTime);
    if (!last)
        return check;
    check.hasConvertedBefore = true;
    // The range of a date: 100,000,000 days either side of the epoch.
    constexpr qint64 dateRangeMs = 8'640'000'000'000'000;
    if (*last > dateRangeMs || *last < -dateRangeMs)
        return check;
    const std::optional<qint64> delay = decimal(convertDelay);
    if (!delay || *delay <= 0 || *delay > dateRangeMs / 1000)
        return check;
    // Every value is within the range of a date here, so none of the sums overflows.
    const qint64 elapsedSeconds = (nowMsSinceEpoch - *last) / 1000;
    const qint64 remaining = qMin(*delay - elapsedSeconds, 2 * *delay);
    if (remaining > 0)
        check.remainingSeconds = int(qMin<qint64>(remaining, std::numeric_limits<int>::max()));
    return check;
}

} // namespace scanvo
