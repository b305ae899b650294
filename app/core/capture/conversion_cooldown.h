#pragma once

#include <QString>

#include <optional>

namespace scanvo {

struct CooldownCheck {
    bool hasConvertedBefore = false; // a last conversion time (an integer) is stored
    int remainingSeconds = 0;        // > 0: the pick card waits this long
};

// The home page's cooldown between two conversions. `lastConversionTime` is the stored
// milliseconds since the epoch of the last successful conversion, `convertDelay` the
// gateway's cooldown in seconds, both as the texts they are stored as. Elapsed time counts
// in whole seconds cut towards zero (a stored time ahead of the clock gives a negative
// elapsed). A stored time far ahead of the clock (the clock was set back) would lock the card
// for the whole gap, so the remaining time is capped at twice the delay; a stored time out of
// the range of a date gives no cooldown.
CooldownCheck checkCooldown(const std::optional<QString>& lastConversionTime,
                            const std::optional<QString>& convertDelay, qint64 nowMsSinceEpoch);

} // namespace scanvo
