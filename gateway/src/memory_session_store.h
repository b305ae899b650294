#pragma once

#include "session_store.h"

#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace scanvo::gateway {

// The store of one gateway process. Bounded: past `maxInstallations` the installation seen
// least recently is forgotten (its app gets a new id at its next start), past
// `maxPendingUploads` an installation's oldest unconverted upload is given up.
class MemorySessionStore final : public SessionStore {
public:
    MemorySessionStore(std::size_t maxInstallations, std::size_t maxPendingUploads);

    Session openSession(const std::string& presentedUuid, TimePoint now) override;
    bool tokenValid(const std::string& uuid, const std::string& token) const override;
    std::vector<std::string> addUpload(const std::string& uuid, const std::string& name,
                                       TimePoint now) override;
    ClaimResult claimUpload(const std::string& uuid, const std::string& name,
                            std::chrono::milliseconds cooldown, TimePoint now) override;
    void finishConversion(const std::string& uuid, bool textDelivered, TimePoint now) override;
    std::vector<std::string> takeExpiredUploads(std::chrono::seconds maxAge, TimePoint now) override;

    std::size_t installationCount() const;

private:
    struct Upload {
        std::string name;
        TimePoint storedAt;
    };
    struct Installation {
        std::string token;
        std::list<Upload> uploads; // oldest first
        std::optional<TimePoint> lastDelivered;
        bool converting = false;
        std::list<std::string>::iterator recency;
    };

    void touch(Installation& installation, const std::string& uuid);

    const std::size_t m_maxInstallations;
    const std::size_t m_maxPendingUploads;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Installation> m_installations;
    std::list<std::string> m_recency; // least recently seen first
};

} // namespace scanvo::gateway
