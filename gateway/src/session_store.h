#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scanvo::gateway {

using TimePoint = std::chrono::steady_clock::time_point;

struct Session {
    std::string uuid;
    std::string token;
};

enum class ClaimResult {
    Granted,     // the upload is now being converted and is no longer pending
    UnknownFile, // not an upload of this installation, or already converted
    TooSoon,     // inside the cooldown, or another conversion of this installation is running
};

// What one client address may spend: at most `amount` within `period`, given back evenly over
// the period (a bucket that holds `amount` and refills at amount / period). An amount of 0
// means no limit.
struct Allowance {
    std::uint64_t amount = 0;
    std::chrono::seconds period{0};

    bool limited() const { return amount > 0 && period.count() > 0; }
};

// The budgets kept per client address.
enum class AddressBudget {
    NewInstallations, // ServerStatus calls that make a new identity
    UploadBytes,      // bytes written to the spool
    Conversions,      // conversions started
};

struct Spending {
    bool granted = true;
    std::chrono::seconds retryAfter{0}; // when refused: until `cost` is there again
};

// A shared store that cannot be reached: the request is answered 503 with `what()`, and
// nothing is assumed about the state it holds.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the gateway remembers per installation (UUID): its current token, its pending uploads
// and its cooldown; and what each client address has spent of its budgets. Kept behind this
// interface so that several gateways behind a load balancer can share one store.
// Implementations are safe to call from any thread; every operation may throw
// StoreUnavailable.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    // The health check: empty while the store answers, else why not.
    virtual std::string unreachableReason() = 0;

    // Whether `uuid` is an installation the store keeps (ServerStatus with it makes no new one).
    virtual bool knows(const std::string& uuid) const = 0;

    // ServerStatus: keeps a known id, issues a fresh one for "NONE" or an unknown id, and
    // issues a fresh token for it (the earlier token stops being valid). A store that is full
    // makes room by forgetting installations seen least recently, but never one in use (a
    // pending upload, a conversion running or one started recently); when it finds no room,
    // no new id is issued (nullopt).
    virtual std::optional<Session> openSession(const std::string& presentedUuid, TimePoint now) = 0;
    virtual bool tokenValid(const std::string& uuid, const std::string& token) const = 0;

    // Records a stored upload of the installation. Returns the names of older uploads it
    // gave up to stay within bounds; their files are to be deleted.
    virtual std::vector<std::string> addUpload(const std::string& uuid, const std::string& name,
                                               TimePoint now) = 0;

    // ConvertFile: takes the upload for conversion if the name belongs to the installation
    // and the cooldown since the last delivered text has run out.
    virtual ClaimResult claimUpload(const std::string& uuid, const std::string& name,
                                    std::chrono::milliseconds cooldown, TimePoint now) = 0;
    // Ends the conversion started by a granted claim; only a delivered text starts the cooldown.
    virtual void finishConversion(const std::string& uuid, bool textDelivered, TimePoint now) = 0;

    // Forgets uploads older than `maxAge` and returns their names.
    virtual std::vector<std::string> takeExpiredUploads(std::chrono::seconds maxAge, TimePoint now) = 0;

    // Takes `cost` from the address's budget of that kind when the budget holds it. `address`
    // is the client's address as the gateway keys it (an IPv4 address, or an IPv6 /64 prefix).
    // An unlimited allowance always grants.
    virtual Spending spend(AddressBudget budget, const std::string& address, std::uint64_t cost,
                           const Allowance& allowance, TimePoint now) = 0;
};

} // namespace scanvo::gateway
