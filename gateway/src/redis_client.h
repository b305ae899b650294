#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace scanvo::gateway {

// Where Redis listens and how to log in.
struct RedisEndpoint {
    std::string host; // TCP, with `port`
    unsigned port = 6379;
    std::string socketPath;                  // a unix socket; used when set
    std::string password;                    // empty: no AUTH
    std::chrono::milliseconds timeout{1000}; // to connect, and for each answer

    std::string describe() const; // for the operator's log; never the password
};

struct RedisReplyDeleter {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyDeleter>;

// Blocking commands over a small pool of hiredis connections, one per calling thread at a
// time. A broken connection is dropped and the next command connects afresh, so the client
// comes back by itself once Redis does. Failures throw StoreUnavailable. hiredis writes with
// write(2), so the process ignores SIGPIPE (the gateway's main does).
class RedisClient {
public:
    explicit RedisClient(RedisEndpoint endpoint);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Any reply but an error reply; an error reply throws too.
    RedisReply command(const std::vector<std::string>& arguments);

    // A Lua script by its text, sent once per Redis run (EVALSHA, loaded again after
    // NOSCRIPT, as after a restart of Redis).
    class Script {
    public:
        explicit Script(std::string text)
            : m_text(std::move(text)) {}

    private:
        friend class RedisClient;
        std::string m_text;
        std::mutex m_mutex;
        std::string m_sha;
    };
    RedisReply run(Script& script, const std::vector<std::string>& arguments);

private:
    redisContext* acquire();
    void release(redisContext* context, bool healthy);
    RedisReply exchange(redisContext* context, const std::vector<std::string>& arguments, bool& healthy);
    RedisReply commandAllowingErrors(const std::vector<std::string>& arguments);

    const RedisEndpoint m_endpoint;
    std::mutex m_mutex;
    std::vector<redisContext*> m_idle;
    std::string m_lastFailure; // logged once per outage
};

} // namespace scanvo::gateway
