#pragma once

#include <chrono>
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

// What the gateway remembers per installation (UUID): its current token, its pending uploads
// and its cooldown. Kept behind this interface so that several gateways behind a load
// balancer can share one store. Implementations are safe to call from any thread.
class SessionStore {
public:
    virtual ~SessionStore() = default;

    // ServerStatus: keeps a known id, issues a fresh one for "NONE" or an unknown id, and
    // issues a fresh token for it (the earlier token stops being valid).
    virtual Session openSession(const std::string& presentedUuid, TimePoint now) = 0;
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
};

} // namespace scanvo::gateway
