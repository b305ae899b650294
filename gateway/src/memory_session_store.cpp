#include "memory_session_store.h"

#include "random_ids.h"

#include <sodium.h>

#include <cmath>

namespace scanvo::gateway {

namespace {

// How many installations in use a new identity may pass over while looking for one to forget.
// Each one passed goes to the back of the line, so a later search starts further on; a store
// that holds little else answers "no room" quickly instead of walking all of it.
constexpr std::size_t maxPassedOver = 1024;

MemorySessionStore::Bounds boundsOf(std::size_t maxInstallations, std::size_t maxPendingUploads) {
    MemorySessionStore::Bounds bounds;
    bounds.maxInstallations = maxInstallations;
    bounds.maxPendingUploads = maxPendingUploads;
    return bounds;
}

} // namespace

MemorySessionStore::MemorySessionStore(const Bounds& bounds)
    : m_bounds{std::max<std::size_t>(1, bounds.maxInstallations),
               std::max<std::size_t>(1, bounds.maxPendingUploads), bounds.recentConversion,
               std::max<std::size_t>(1, bounds.maxAddresses)} {}

MemorySessionStore::MemorySessionStore(std::size_t maxInstallations, std::size_t maxPendingUploads)
    : MemorySessionStore(boundsOf(maxInstallations, maxPendingUploads)) {}

void MemorySessionStore::touch(Installation& installation) {
    // Moved to the back as it is: no copy of the id, no allocation.
    m_recency.splice(m_recency.end(), m_recency, installation.recency);
}

bool MemorySessionStore::inUse(const Installation& installation, TimePoint now) const {
    return installation.converting || !installation.uploads.empty() ||
           (installation.lastConversion && now - *installation.lastConversion < m_bounds.recentConversion);
}

bool MemorySessionStore::makeRoom(TimePoint now) {
    std::size_t passed = 0;
    while (m_installations.size() >= m_bounds.maxInstallations) {
        if (passed == maxPassedOver)
            return false;
        const std::string uuid = m_recency.front();
        Installation& installation = m_installations.at(uuid);
        if (inUse(installation, now)) {
            touch(installation);
            ++passed;
            continue;
        }
        m_recency.pop_front();
        m_installations.erase(uuid);
    }
    return true;
}

bool MemorySessionStore::knows(const std::string& uuid) const {
    std::lock_guard lock(m_mutex);
    return m_installations.count(uuid) > 0;
}

std::optional<Session> MemorySessionStore::openSession(const std::string& presentedUuid, TimePoint now) {
    std::lock_guard lock(m_mutex);
    auto it = m_installations.find(presentedUuid);
    if (it == m_installations.end()) {
        if (!makeRoom(now))
            return std::nullopt;
        std::string uuid = randomUuid();
        while (m_installations.count(uuid))
            uuid = randomUuid();
        it = m_installations.emplace(uuid, Installation{}).first;
        it->second.recency = m_recency.insert(m_recency.end(), uuid);
    } else {
        touch(it->second);
    }
    it->second.token = randomHex(16);
    return Session{it->first, it->second.token};
}

bool MemorySessionStore::tokenValid(const std::string& uuid, const std::string& token) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_installations.find(uuid);
    if (it == m_installations.end() || token.size() != it->second.token.size())
        return false;
    return sodium_memcmp(token.data(), it->second.token.data(), token.size()) == 0;
}

std::vector<std::string> MemorySessionStore::addUpload(const std::string& uuid, const std::string& name,
                                                       TimePoint now) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> dropped;
    const auto it = m_installations.find(uuid);
    if (it == m_installations.end()) {
        dropped.push_back(name);
        return dropped;
    }
    Installation& installation = it->second;
    touch(installation);
    while (installation.uploads.size() >= m_bounds.maxPendingUploads) {
        dropped.push_back(installation.uploads.front().name);
        installation.uploads.pop_front();
    }
    installation.uploads.push_back({name, now});
    return dropped;
}

ClaimResult MemorySessionStore::claimUpload(const std::string& uuid, const std::string& name,
                                            std::chrono::milliseconds cooldown, TimePoint now) {
    std::lock_guard lock(m_mutex);
    const auto it = m_installations.find(uuid);
    if (it == m_installations.end())
        return ClaimResult::UnknownFile;
    Installation& installation = it->second;
    auto upload = installation.uploads.begin();
    while (upload != installation.uploads.end() && upload->name != name)
        ++upload;
    if (upload == installation.uploads.end())
        return ClaimResult::UnknownFile;
    // A second conversion running alongside would slip past the cooldown before the first
    // one delivers, so it counts as too soon as well.
    if (installation.converting ||
        (installation.lastDelivered && now - *installation.lastDelivered < cooldown))
        return ClaimResult::TooSoon;
    installation.uploads.erase(upload);
    installation.converting = true;
    installation.lastConversion = now;
    touch(installation);
    return ClaimResult::Granted;
}

void MemorySessionStore::finishConversion(const std::string& uuid, bool textDelivered, TimePoint now) {
    std::lock_guard lock(m_mutex);
    const auto it = m_installations.find(uuid);
    if (it == m_installations.end())
        return;
    it->second.converting = false;
    if (textDelivered)
        it->second.lastDelivered = now;
}

std::vector<std::string> MemorySessionStore::takeExpiredUploads(std::chrono::seconds maxAge, TimePoint now) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> expired;
    for (auto& [uuid, installation] : m_installations) {
        while (!installation.uploads.empty() && now - installation.uploads.front().storedAt >= maxAge) {
            expired.push_back(installation.uploads.front().name);
            installation.uploads.pop_front();
        }
    }
    return expired;
}

Spending MemorySessionStore::spend(AddressBudget budget, const std::string& address, std::uint64_t cost,
                                   const Allowance& allowance, TimePoint now) {
    if (!allowance.limited())
        return {};
    const double amount = static_cast<double>(allowance.amount);
    const double perSecond = amount / static_cast<double>(allowance.period.count());
    std::lock_guard lock(m_mutex);
    BucketKey key{budget, address};
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        // A forgotten address starts full, as a new one does: forgetting only ever grants more.
        if (m_buckets.size() >= m_bounds.maxAddresses) {
            m_buckets.erase(m_bucketRecency.front());
            m_bucketRecency.pop_front();
        }
        it = m_buckets.emplace(key, Bucket{amount, now, {}}).first;
        it->second.recency = m_bucketRecency.insert(m_bucketRecency.end(), key);
    } else {
        m_bucketRecency.splice(m_bucketRecency.end(), m_bucketRecency, it->second.recency);
    }
    Bucket& bucket = it->second;
    if (now > bucket.at) {
        const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
        bucket.level = std::min(amount, bucket.level + elapsed * perSecond);
        bucket.at = now;
    }
    const double wanted = static_cast<double>(cost);
    if (wanted <= bucket.level) {
        bucket.level -= wanted;
        return {};
    }
    if (wanted > amount)
        return {false, allowance.period};
    const auto wait = static_cast<long long>(std::ceil((wanted - bucket.level) / perSecond));
    return {false, std::chrono::seconds(std::max<long long>(1, wait))};
}

std::size_t MemorySessionStore::installationCount() const {
    std::lock_guard lock(m_mutex);
    return m_installations.size();
}

} // namespace scanvo::gateway
