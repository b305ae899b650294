#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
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
    // The same answer as JSON text, for every ServerStatus: the file's part is written out
    // once a second (the relative dates move with the clock) and only the id and the token
    // are put in for each call, where copying and writing out the whole document each time
    // cost most of the request.
    std::string answerText(const std::string& uuid, const std::string& token,
                           std::chrono::system_clock::time_point now) const;

    // "FreeConvertDelay": the cooldown between two conversions of one installation.
    std::chrono::seconds freeConvertDelay() const { return m_freeConvertDelay; }

private:
    // The answer's text of one second, cut where the id and the token go.
    struct Template {
        std::time_t second = 0;
        std::string pieces[3];
        bool tokenFirst = true;
        bool whole = false;
    };
    struct TemplateCache {
        std::mutex writing; // held by the one thread writing out a new second's text
        std::mutex mutex;
        std::shared_ptr<const Template> current;
    };
    std::shared_ptr<const Template> templateFor(std::chrono::system_clock::time_point now) const;

    nlohmann::json m_data;
    std::chrono::seconds m_freeConvertDelay{0};
    std::unique_ptr<TemplateCache> m_cache = std::make_unique<TemplateCache>();
};

std::string formatLocalTime(std::chrono::system_clock::time_point time); // "yyyy-MM-dd HH:mm:ss"

} // namespace scanvo::gateway
