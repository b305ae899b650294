#include "redis_session_store.h"

#include "random_ids.h"

#include <hiredis/hiredis.h>
#include <sodium.h>

namespace scanvo::gateway {

namespace {

// Every script starts with the key prefix in ARGV[1] and reads Redis's clock. The order in
// which installations were seen is a counter ("ticks"), since many fall in one millisecond.
constexpr const char* scriptHead = R"lua(
local p = ARGV[1]
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
)lua";

// ARGV: prefix, presented uuid, fresh uuid, fresh token, max installations, recent ms.
// Returns {"ok", uuid}, {"taken"} when the fresh uuid is in use (the caller draws another), or
// {"full"} when no installation could be given up for a new one.
constexpr const char* openSessionScript = R"lua(
local uuid = ARGV[2]
if uuid == '' or redis.call('EXISTS', p .. 'i:' .. uuid) == 0 then
  uuid = ARGV[3]
  if redis.call('EXISTS', p .. 'i:' .. uuid) == 1 then return {'taken'} end
  -- Past the bound the installation seen least recently goes, unless it is in use (a pending
  -- upload, a conversion running or started recently): that one counts as seen now. Its
  -- uploads are swept by age.
  local max, recent, passed = tonumber(ARGV[5]), tonumber(ARGV[6]), 0
  while redis.call('ZCARD', p .. 'seen') >= max do
    if passed == 1024 then return {'full'} end
    local old = redis.call('ZRANGE', p .. 'seen', 0, 0)[1]
    local installation = p .. 'i:' .. old
    local lease = tonumber(redis.call('HGET', installation, 'converting') or '0')
    local started = tonumber(redis.call('HGET', installation, 'started') or '')
    if redis.call('LLEN', p .. 'u:' .. old) > 0 or lease > now or (started and now - started < recent) then
      redis.call('ZADD', p .. 'seen', redis.call('INCR', p .. 'ticks'), old)
      passed = passed + 1
    else
      redis.call('ZREM', p .. 'seen', old)
      redis.call('DEL', installation, p .. 'u:' .. old)
    end
  end
end
redis.call('HSET', p .. 'i:' .. uuid, 'token', ARGV[4])
redis.call('ZADD', p .. 'seen', redis.call('INCR', p .. 'ticks'), uuid)
return {'ok', uuid}
)lua";

// ARGV: prefix, uuid, name, max pending uploads. Returns the names given up.
constexpr const char* addUploadScript = R"lua(
local uuid, name = ARGV[2], ARGV[3]
if redis.call('EXISTS', p .. 'i:' .. uuid) == 0 then return {name} end
redis.call('ZADD', p .. 'seen', redis.call('INCR', p .. 'ticks'), uuid)
local list = p .. 'u:' .. uuid
local dropped = {}
while redis.call('LLEN', list) >= tonumber(ARGV[4]) do
  local old = redis.call('LPOP', list)
  redis.call('ZREM', p .. 'pending', old .. ' ' .. uuid)
  dropped[#dropped + 1] = old
end
redis.call('RPUSH', list, name)
redis.call('ZADD', p .. 'pending', now, name .. ' ' .. uuid)
return dropped
)lua";

// ARGV: prefix, uuid, name, cooldown ms, lease ms. Returns granted, unknown or soon.
constexpr const char* claimUploadScript = R"lua(
local uuid, name = ARGV[2], ARGV[3]
local installation = p .. 'i:' .. uuid
local list = p .. 'u:' .. uuid
if redis.call('EXISTS', installation) == 0 then return 'unknown' end
if not redis.call('LPOS', list, name) then return 'unknown' end
-- A second conversion running alongside would slip past the cooldown before the first one
-- delivers, so it counts as too soon as well.
local lease = redis.call('HGET', installation, 'converting')
if lease and tonumber(lease) > now then return 'soon' end
local delivered = redis.call('HGET', installation, 'delivered')
if delivered and now - tonumber(delivered) < tonumber(ARGV[4]) then return 'soon' end
redis.call('LREM', list, 0, name)
redis.call('ZREM', p .. 'pending', name .. ' ' .. uuid)
redis.call('HSET', installation, 'converting', now + tonumber(ARGV[5]), 'started', now)
redis.call('ZADD', p .. 'seen', redis.call('INCR', p .. 'ticks'), uuid)
return 'granted'
)lua";

// ARGV: prefix, uuid, 1 when the text was delivered.
constexpr const char* finishConversionScript = R"lua(
local installation = p .. 'i:' .. ARGV[2]
if redis.call('EXISTS', installation) == 0 then return 0 end
redis.call('HDEL', installation, 'converting')
if ARGV[3] == '1' then redis.call('HSET', installation, 'delivered', now) end
return 1
)lua";

// ARGV: prefix, max age ms, most names at once. Returns the names taken.
constexpr const char* takeExpiredScript = R"lua(
local entries = redis.call('ZRANGEBYSCORE', p .. 'pending', '-inf', now - tonumber(ARGV[2]), 'LIMIT', 0,
                           tonumber(ARGV[3]))
local names = {}
for _, entry in ipairs(entries) do
  local space = string.find(entry, ' ', 1, true)
  local name, uuid = string.sub(entry, 1, space - 1), string.sub(entry, space + 1)
  redis.call('LREM', p .. 'u:' .. uuid, 0, name)
  redis.call('ZREM', p .. 'pending', entry)
  names[#names + 1] = name
end
return names
)lua";

// ARGV: prefix, budget and address, amount, period ms, cost. A bucket holds `amount` and
// fills at amount / period; it is forgotten once it would be full again. Returns {1} when the
// cost was taken, else {0, ms until it would be}.
constexpr const char* spendScript = R"lua(
local key = p .. 'b:' .. ARGV[2]
local amount, period, cost = tonumber(ARGV[3]), tonumber(ARGV[4]), tonumber(ARGV[5])
local level, at = amount, now
local stored = redis.call('HMGET', key, 'level', 'at')
if stored[1] then level, at = tonumber(stored[1]), tonumber(stored[2]) end
if now > at then
  level = math.min(amount, level + (now - at) * amount / period)
  at = now
end
local answer
if cost <= level then
  level = level - cost
  answer = {1}
elseif cost > amount then
  answer = {0, period}
else
  answer = {0, math.ceil((cost - level) * period / amount)}
end
redis.call('HSET', key, 'level', string.format('%.17g', level), 'at', at)
redis.call('PEXPIRE', key, math.max(1, math.ceil((amount - level) * period / amount)))
return answer
)lua";

constexpr int expiredBatch = 500;

std::string text(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : std::string();
}

std::vector<std::string> names(const redisReply* reply) {
    std::vector<std::string> out;
    if (reply && reply->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < reply->elements; ++i)
            out.push_back(text(reply->element[i]));
    return out;
}

} // namespace

RedisSessionStore::RedisSessionStore(RedisEndpoint endpoint, Options options)
    : m_options(std::move(options))
    , m_client(std::move(endpoint))
    , m_openSession(std::string(scriptHead) + openSessionScript)
    , m_addUpload(std::string(scriptHead) + addUploadScript)
    , m_claimUpload(std::string(scriptHead) + claimUploadScript)
    , m_finishConversion(std::string(scriptHead) + finishConversionScript)
    , m_takeExpired(std::string(scriptHead) + takeExpiredScript)
    , m_spend(std::string(scriptHead) + spendScript) {}

std::string RedisSessionStore::unreachableReason() {
    try {
        m_client.command({"PING"});
        return {};
    } catch (const StoreUnavailable& e) {
        return e.what();
    }
}

bool RedisSessionStore::knows(const std::string& uuid) const {
    const RedisReply reply = m_client.command({"EXISTS", m_options.prefix + "i:" + uuid});
    return reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

std::optional<Session> RedisSessionStore::openSession(const std::string& presentedUuid, TimePoint) {
    const std::string token = randomHex(16);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const RedisReply reply = m_client.run(
            m_openSession, {m_options.prefix, presentedUuid, randomUuid(), token,
                            std::to_string(std::max<std::size_t>(1, m_options.maxInstallations)),
                            std::to_string(std::chrono::milliseconds(m_options.recentConversion).count())});
        const std::vector<std::string> answer = names(reply.get());
        if (answer.size() == 2 && answer[0] == "ok")
            return Session{answer[1], token};
        if (answer.size() == 1 && answer[0] == "full")
            return std::nullopt;
    }
    throw StoreUnavailable("the shared store holds every identifier drawn");
}

bool RedisSessionStore::tokenValid(const std::string& uuid, const std::string& token) const {
    const RedisReply reply = m_client.command({"HGET", m_options.prefix + "i:" + uuid, "token"});
    const std::string stored = text(reply.get());
    return !stored.empty() && token.size() == stored.size() &&
           sodium_memcmp(token.data(), stored.data(), token.size()) == 0;
}

std::vector<std::string> RedisSessionStore::addUpload(const std::string& uuid, const std::string& name,
                                                      TimePoint) {
    const RedisReply reply =
        m_client.run(m_addUpload, {m_options.prefix, uuid, name,
                                   std::to_string(std::max<std::size_t>(1, m_options.maxPendingUploads))});
    return names(reply.get());
}

ClaimResult RedisSessionStore::claimUpload(const std::string& uuid, const std::string& name,
                                           std::chrono::milliseconds cooldown, TimePoint) {
    const RedisReply reply =
        m_client.run(m_claimUpload, {m_options.prefix, uuid, name, std::to_string(cooldown.count()),
                                     std::to_string(m_options.conversionLease.count())});
    const std::string result = text(reply.get());
    if (result == "granted")
        return ClaimResult::Granted;
    if (result == "soon")
        return ClaimResult::TooSoon;
    return ClaimResult::UnknownFile;
}

void RedisSessionStore::finishConversion(const std::string& uuid, bool textDelivered, TimePoint) {
    m_client.run(m_finishConversion, {m_options.prefix, uuid, textDelivered ? "1" : "0"});
}

std::vector<std::string> RedisSessionStore::takeExpiredUploads(std::chrono::seconds maxAge, TimePoint) {
    const std::string ageMs = std::to_string(std::chrono::milliseconds(maxAge).count());
    std::vector<std::string> expired;
    for (;;) {
        const RedisReply reply =
            m_client.run(m_takeExpired, {m_options.prefix, ageMs, std::to_string(expiredBatch)});
        std::vector<std::string> batch = names(reply.get());
        expired.insert(expired.end(), batch.begin(), batch.end());
        if (batch.size() < static_cast<std::size_t>(expiredBatch))
            return expired;
    }
}

Spending RedisSessionStore::spend(AddressBudget budget, const std::string& address, std::uint64_t cost,
                                  const Allowance& allowance, TimePoint) {
    if (!allowance.limited())
        return {};
    const RedisReply reply = m_client.run(
        m_spend, {m_options.prefix, std::to_string(static_cast<int>(budget)) + ":" + address,
                  std::to_string(allowance.amount),
                  std::to_string(std::chrono::milliseconds(allowance.period).count()), std::to_string(cost)});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0 ||
        reply->element[0]->type != REDIS_REPLY_INTEGER)
        throw StoreUnavailable("the shared store gave a budget answer it should not");
    if (reply->element[0]->integer == 1)
        return {};
    const long long waitMs = reply->elements > 1 ? reply->element[1]->integer : 1000;
    return {false, std::chrono::seconds(std::max<long long>(1, (waitMs + 999) / 1000))};
}

std::size_t RedisSessionStore::installationCount() const {
    const RedisReply reply = m_client.command({"ZCARD", m_options.prefix + "seen"});
    return reply->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(reply->integer) : 0;
}

} // namespace scanvo::gateway
