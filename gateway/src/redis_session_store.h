#pragma once

#include "redis_client.h"
#include "session_store.h"

namespace scanvo::gateway {

// The store that several gateways share, in Redis. Every operation that reads and then
// changes state is one Lua script, so Redis runs it whole between the commands of other
// gateways: of two conversions of one installation at the same moment one is granted and the
// other is too soon, and an upload is granted once.
//
// Times are Redis's own clock (TIME inside the scripts), so that all gateways measure the
// cooldown and the ages of uploads alike; the callers' `now` is not used.
//
// Keys, under `prefix`: i:<uuid> (hash: token, delivered, converting, started), u:<uuid> (list of the
// pending upload names, oldest first), seen (sorted set: uuid by when it was last seen, in
// ticks of a counter, for the bound on installations), pending (sorted set: "<name> <uuid>" by the time it
// was stored).
class RedisSessionStore final : public SessionStore {
public:
    struct Options {
        std::size_t maxInstallations = 100'000;
        std::size_t maxPendingUploads = 4;
        // An installation whose last conversion started this recently is in use, and is not
        // pushed out of a full store by new ones (nor one with a pending upload or a conversion).
        std::chrono::seconds recentConversion{24 * 3600};
        // How long a granted conversion holds its installation at most: a gateway that dies
        // while converting does not hold it for good.
        std::chrono::milliseconds conversionLease{300'000};
        std::string prefix = "scanvo:";
    };
    RedisSessionStore(RedisEndpoint endpoint, Options options);

    std::string unreachableReason() override;
    bool knows(const std::string& uuid) const override;
    std::optional<Session> openSession(const std::string& presentedUuid, TimePoint now) override;
    bool tokenValid(const std::string& uuid, const std::string& token) const override;
    std::vector<std::string> addUpload(const std::string& uuid, const std::string& name,
                                       TimePoint now) override;
    ClaimResult claimUpload(const std::string& uuid, const std::string& name,
                            std::chrono::milliseconds cooldown, TimePoint now) override;
    void finishConversion(const std::string& uuid, bool textDelivered, TimePoint now) override;
    std::vector<std::string> takeExpiredUploads(std::chrono::seconds maxAge, TimePoint now) override;
    // A bucket per budget and address that expires once it would be full again, so the
    // addresses kept are those seen within a period (`maxAddresses` is not needed here).
    Spending spend(AddressBudget budget, const std::string& address, std::uint64_t cost,
                   const Allowance& allowance, TimePoint now) override;

    std::size_t installationCount() const;

private:
    const Options m_options;
    mutable RedisClient m_client;
    RedisClient::Script m_openSession;
    RedisClient::Script m_addUpload;
    RedisClient::Script m_claimUpload;
    RedisClient::Script m_finishConversion;
    RedisClient::Script m_takeExpired;
    RedisClient::Script m_spend;
};

} // namespace scanvo::gateway
