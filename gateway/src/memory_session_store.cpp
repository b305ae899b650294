#include "memory_session_store.h"

#include "random_ids.h"

#include <sodium.h>

namespace scanvo::gateway {

MemorySessionStore::MemorySessionStore(std::size_t maxInstallations, std::size_t maxPendingUploads)
    : m_maxInstallations(std::max<std::size_t>(1, maxInstallations))
    , m_maxPendingUploads(std::max<std::size_t>(1, maxPendingUploads)) {}

void MemorySessionStore::touch(Installation& installation, const std::string& uuid) {
    m_recency.erase(installation.recency);
    installation.recency = m_recency.insert(m_recency.end(), uuid);
}

Session MemorySessionStore::openSession(const std::string& presentedUuid, TimePoint) {
    std::lock_guard lock(m_mutex);
    auto it = m_installations.find(presentedUuid);
    if (it == m_installations.end()) {
        while (m_installations.size() >= m_maxInstallations) {
            m_installations.erase(m_recency.front());
            m_recency.pop_front();
        }
        std::string uuid = randomUuid();
        while (m_installations.count(uuid))
            uuid = randomUuid();
        it = m_installations.emplace(uuid, Installation{}).first;
        it->second.recency = m_recency.insert(m_recency.end(), uuid);
    } else {
        touch(it->second, it->first);
    }
    it->second.token = randomHex(16);
    return {it->first, it->second.token};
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
    touch(installation, uuid);
    while (installation.uploads.size() >= m_maxPendingUploads) {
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
    touch(installation, uuid);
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

std::size_t MemorySessionStore::installationCount() const {
    std::lock_guard lock(m_mutex);
    return m_installations.size();
}

} // namespace scanvo::gateway
