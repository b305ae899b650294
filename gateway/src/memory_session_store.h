#pragma once

#include "session_store.h"

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace scanvo::gateway {

// The store of one gateway process. Bounded: past `maxInstallations` the installation seen
// least recently that is not in use is forgotten (its app gets a new id at its next start),
// past `maxPendingUploads` an installation's oldest unconverted upload is given up, and past
// `maxAddresses` the budget of the address seen least recently is forgotten.
class MemorySessionStore final : public SessionStore {
public:
    struct Bounds {
        std::size_t maxInstallations = 100'000;
        std::size_t maxPendingUploads = 4;
        // An installation whose last conversion started this recently is in use.
        std::chrono::seconds recentConversion{24 * 3600};
        std::size_t maxAddresses = 100'000;
    };

    explicit MemorySessionStore(const Bounds& bounds);
    MemorySessionStore(std::size_t maxInstallations, std::size_t maxPendingUploads);

    std::string unreachableReason() override { return {}; }
    bool knows(const std::string& uuid) const override;
    std::optional<Session> openSession(const std::string& presentedUuid, TimePoint now) override;
    bool tokenValid(const std::string& uuid, const std::string& token) const override;
    std::vector<std::string> addUpload(const std::string& uuid, const std::string& name,
                                       TimePoint now) override;
    ClaimResult claimUpload(const std::string& uuid, const std::string& name,
                            std::chrono::milliseconds cooldown, TimePoint now) override;
    void finishConversion(const std::string& uuid, bool textDelivered, TimePoint now) override;
    std::vector<std::string> takeExpiredUploads(std::chrono::seconds maxAge, TimePoint now) override;
    Spending spend(AddressBudget budget, const std::string& address, std::uint64_t cost,
                   const Allowance& allowance, TimePoint now) override;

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
        std::optional<TimePoint> lastConversion;
        bool converting = false;
        std::list<std::string>::iterator recency;
    };
    struct Bucket {
        double level = 0; // what is left to spend
        TimePoint at;     // when `level` was last brought up to date
        std::list<std::pair<AddressBudget, std::string>>::iterator recency;
    };
    using BucketKey = std::pair<AddressBudget, std::string>;

    void touch(Installation& installation);
    bool inUse(const Installation& installation, TimePoint now) const;
    bool makeRoom(TimePoint now);

    const Bounds m_bounds;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Installation> m_installations;
    std::list<std::string> m_recency; // least recently seen first
    std::map<BucketKey, Bucket> m_buckets;
    std::list<BucketKey> m_bucketRecency; // least recently spent first
};

} // namespace scanvo::gateway
