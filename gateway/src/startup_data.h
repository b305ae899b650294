#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace scanvo::gateway {

// The answer to ServerStatus, built from the gateway's own data file. In that file every
// value is text, as the app reads it; addresses that begin with "/static/" are served by the
// gateway and are written out on its public origin; a news item's "expdate" may be written
// relative to the moment of the answer ("+30d", "+12h", "+90m").
class StartupData {
public:
    // Throws std::runtime_error with a message naming what is wrong.
    static StartupData load(const std::string& file, const std::string& publicOrigin,
                            const std::string& translateUrlOverride);

    // The answer for an installation, with expiry dates relative to `now`.
    nlohmann::json answer(const std::string& uuid, const std::string& token,
                          std::chrono::system_clock::time_point now) const;

    // "FreeConvertDelay": the cooldown between two conversions of one installation.
    std::chrono::seconds freeConvertDelay() const { return m_freeConvertDelay; }

private:
    nlohmann::json m_data;
    std::chrono::seconds m_freeConvertDelay{0};
};

std::string formatLocalTime(std::chrono::system_clock::time_point time); // "yyyy-MM-dd HH:mm:ss"

} // namespace scanvo::gateway
