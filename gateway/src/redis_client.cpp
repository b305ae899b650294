#include "redis_client.h"

#include "session_store.h"

#include <hiredis/hiredis.h>

#include <cstdio>

namespace scanvo::gateway {

namespace {

constexpr std::size_t maxIdleConnections = 16;

timeval toTimeval(std::chrono::milliseconds duration) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(duration.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((duration.count() % 1000) * 1000);
    return tv;
}

bool isErrorReply(const redisReply* reply, const char* prefix) {
    return reply && reply->type == REDIS_REPLY_ERROR &&
           std::string(reply->str, reply->len).rfind(prefix, 0) == 0;
}

} // namespace

std::string RedisEndpoint::describe() const {
    return socketPath.empty() ? host + ":" + std::to_string(port) : "unix:" + socketPath;
}

void RedisReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisClient::RedisClient(RedisEndpoint endpoint)
    : m_endpoint(std::move(endpoint)) {}

RedisClient::~RedisClient() {
    for (redisContext* context : m_idle)
        redisFree(context);
}

redisContext* RedisClient::acquire() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            redisContext* context = m_idle.back();
            m_idle.pop_back();
            return context;
        }
    }
    const timeval timeout = toTimeval(m_endpoint.timeout);
    redisContext* context =
        m_endpoint.socketPath.empty()
            ? redisConnectWithTimeout(m_endpoint.host.c_str(), static_cast<int>(m_endpoint.port), timeout)
            : redisConnectUnixWithTimeout(m_endpoint.socketPath.c_str(), timeout);
    std::string failure;
    if (!context)
        failure = "out of memory";
    else if (context->err)
        failure = context->errstr;
    else if (redisSetTimeout(context, timeout) != REDIS_OK)
        failure = "cannot set the time-out";
    if (failure.empty() && !m_endpoint.password.empty()) {
        const char* argv[] = {"AUTH", m_endpoint.password.c_str()};
        const std::size_t lengths[] = {4, m_endpoint.password.size()};
        RedisReply reply(static_cast<redisReply*>(redisCommandArgv(context, 2, argv, lengths)));
        if (!reply)
            failure = context->errstr;
        else if (reply->type == REDIS_REPLY_ERROR)
            failure = "the password was refused";
    }
    if (!failure.empty()) {
        if (context)
            redisFree(context);
        {
            std::lock_guard lock(m_mutex);
            if (failure != m_lastFailure)
                std::fprintf(stderr, "scanvo-gateway: Redis at %s cannot be reached: %s\n",
                             m_endpoint.describe().c_str(), failure.c_str());
            m_lastFailure = failure;
        }
        throw StoreUnavailable("the shared store cannot be reached (" + failure + ")");
    }
    std::lock_guard lock(m_mutex);
    if (!m_lastFailure.empty())
        std::fprintf(stderr, "scanvo-gateway: Redis at %s answers again\n", m_endpoint.describe().c_str());
    m_lastFailure.clear();
    return context;
}

void RedisClient::release(redisContext* context, bool healthy) {
    {
        std::lock_guard lock(m_mutex);
        if (healthy && m_idle.size() < maxIdleConnections) {
            m_idle.push_back(context);
            return;
        }
        if (!healthy) {
            // The others were opened before the same outage: drop them too, rather than let
            // each of them fail one request later.
            for (redisContext* idle : m_idle)
                redisFree(idle);
            m_idle.clear();
        }
    }
    redisFree(context);
}

RedisReply RedisClient::exchange(redisContext* context, const std::vector<std::string>& arguments,
                                 bool& healthy) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    argv.reserve(arguments.size());
    lengths.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    RedisReply reply(static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    healthy = reply != nullptr;
    if (!reply)
        throw StoreUnavailable(std::string("the shared store cannot be reached (") + context->errstr + ")");
    return reply;
}

RedisReply RedisClient::commandAllowingErrors(const std::vector<std::string>& arguments) {
    redisContext* context = acquire();
    bool healthy = false;
    try {
        RedisReply reply = exchange(context, arguments, healthy);
        release(context, healthy);
        return reply;
    } catch (...) {
        release(context, healthy);
        throw;
    }
}

RedisReply RedisClient::command(const std::vector<std::string>& arguments) {
    RedisReply reply = commandAllowingErrors(arguments);
    if (reply->type == REDIS_REPLY_ERROR)
        throw StoreUnavailable("the shared store refused a command (" + std::string(reply->str, reply->len) +
                               ")");
    return reply;
}

RedisReply RedisClient::run(Script& script, const std::vector<std::string>& arguments) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string sha;
        {
            std::lock_guard lock(script.m_mutex);
            sha = script.m_sha;
        }
        if (sha.empty()) {
            RedisReply loaded = command({"SCRIPT", "LOAD", script.m_text});
            if (loaded->type != REDIS_REPLY_STRING)
                throw StoreUnavailable("the shared store did not load a script");
            sha.assign(loaded->str, loaded->len);
            std::lock_guard lock(script.m_mutex);
            script.m_sha = sha;
        }
        std::vector<std::string> call = {"EVALSHA", sha, "0"};
        call.insert(call.end(), arguments.begin(), arguments.end());
        RedisReply reply = commandAllowingErrors(call);
        if (isErrorReply(reply.get(), "NOSCRIPT")) {
            std::lock_guard lock(script.m_mutex);
            script.m_sha.clear();
            continue;
        }
        if (reply->type == REDIS_REPLY_ERROR)
            throw StoreUnavailable("the shared store refused a script (" +
                                   std::string(reply->str, reply->len) + ")");
        return reply;
    }
    throw StoreUnavailable("the shared store keeps forgetting its scripts");
}

} // namespace scanvo::gateway
