// Where an upload waits between the gateway that stored it and the one that converts it:
// in Redis under a time to live, or as a file in a folder every gateway shares. For each
// size, one writer hands uploads over to one reader (write, then read whole, then delete),
// while a third connection keeps sending the store's small commands (a PING, as cheap as
// any state command) and times them: the other gateways' state waits behind a large value.
//
//   scanvo-bench-upload-handoff [--rounds N]
#include "support/redis_process.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <hiredis/hiredis.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace Qt::StringLiterals;

namespace {

redisContext* connect(const scanvo::test::RedisProcess& redis) {
    redisContext* context = redisConnectUnix(redis.socketPath().toUtf8().constData());
    if (!context || context->err)
        return nullptr;
    const std::string password = redis.password().toStdString();
    freeReplyObject(redisCommand(context, "AUTH %b", password.data(), password.size()));
    return context;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5))];
}

// Small-command latency on its own connection while `work` runs.
struct Probe {
    std::vector<double> micros;
    std::atomic<bool> stop{false};
    std::thread thread;

    void start(const scanvo::test::RedisProcess& redis) {
        thread = std::thread([this, &redis] {
            redisContext* context = connect(redis);
            while (!stop) {
                const auto started = Clock::now();
                freeReplyObject(redisCommand(context, "PING"));
                micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            redisFree(context);
        });
    }
    void finish() {
        stop = true;
        thread.join();
    }
};

struct Row {
    double handoffMs = 0; // median
    double mbPerSecond = 0;
    double probeP99Us = 0;
    double probeMaxUs = 0;
};

Row redisHandoff(const scanvo::test::RedisProcess& redis, const std::string& bytes, int rounds) {
    redisContext* writer = connect(redis);
    redisContext* reader = connect(redis);
    Probe probe;
    probe.start(redis);
    std::vector<double> millis;
    const auto all = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        const std::string key = "upload:" + std::to_string(i);
        const auto started = Clock::now();
        freeReplyObject(
            redisCommand(writer, "SET %b %b PX 3600000", key.data(), key.size(), bytes.data(), bytes.size()));
        auto* got = static_cast<redisReply*>(redisCommand(reader, "GET %b", key.data(), key.size()));
        const bool whole = got && got->type == REDIS_REPLY_STRING && got->len == bytes.size();
        freeReplyObject(got);
        freeReplyObject(redisCommand(reader, "DEL %b", key.data(), key.size()));
        if (!whole)
            std::fprintf(stderr, "the upload did not come back whole\n");
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - all).count();
    probe.finish();
    redisFree(writer);
    redisFree(reader);
    return {percentile(millis, 0.5), static_cast<double>(bytes.size()) * rounds / seconds / 1e6,
            percentile(probe.micros, 0.99),
            probe.micros.empty() ? 0 : *std::max_element(probe.micros.begin(), probe.micros.end())};
}

Row folderHandoff(const scanvo::test::RedisProcess& redis, const QString& folder, const std::string& bytes,
                  int rounds) {
    Probe probe;
    probe.start(redis);
    std::vector<double> millis;
    std::string back(bytes.size(), '\0');
    const auto all = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        const std::string path = (folder + u"/upload-"_s + QString::number(i)).toStdString();
        const auto started = Clock::now();
        int fd = ::open((path + ".part").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        for (std::size_t at = 0; at < bytes.size();) // in the spool's 16 KiB steps
            at += static_cast<std::size_t>(
                ::write(fd, bytes.data() + at, std::min<std::size_t>(16384, bytes.size() - at)));
        ::close(fd);
        ::rename((path + ".part").c_str(), path.c_str());
        fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        for (ssize_t n; (n = ::read(fd, back.data() + got, back.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(fd);
        ::unlink(path.c_str());
        if (got != bytes.size())
            std::fprintf(stderr, "the upload did not come back whole\n");
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - all).count();
    probe.finish();
    return {percentile(millis, 0.5), static_cast<double>(bytes.size()) * rounds / seconds / 1e6,
            percentile(probe.micros, 0.99),
            probe.micros.empty() ? 0 : *std::max_element(probe.micros.begin(), probe.micros.end())};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 20;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2)
        if (arguments[i] == u"--rounds"_s)
            rounds = arguments[i + 1].toInt();

    scanvo::test::RedisProcess redis;
    if (!redis.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(redis.errorString()));
        return 1;
    }
    QTemporaryDir folder;
    Probe idle;
    idle.start(redis);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    idle.finish();
    std::printf("small command alone: p99 %.0f us, max %.0f us\n\n", percentile(idle.micros, 0.99),
                *std::max_element(idle.micros.begin(), idle.micros.end()));
    std::printf("%-8s %-8s %12s %10s %18s %18s\n", "upload", "where", "handoff ms", "MB/s",
                "small cmd p99 us", "small cmd max us");
    for (const std::size_t megabytes : {1, 8, 32}) {
        std::string bytes(megabytes << 20, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        const Row inRedis = redisHandoff(redis, bytes, rounds);
        const Row inFolder = folderHandoff(redis, folder.path(), bytes, rounds);
        std::printf("%3zu MiB   %-8s %12.2f %10.0f %18.0f %18.0f\n", megabytes, "Redis", inRedis.handoffMs,
                    inRedis.mbPerSecond, inRedis.probeP99Us, inRedis.probeMaxUs);
        std::printf("%3zu MiB   %-8s %12.2f %10.0f %18.0f %18.0f\n", megabytes, "folder", inFolder.handoffMs,
                    inFolder.mbPerSecond, inFolder.probeP99Us, inFolder.probeMaxUs);
    }
    redisContext* info = connect(redis);
    auto* reply = static_cast<redisReply*>(redisCommand(info, "INFO memory"));
    if (reply && reply->type == REDIS_REPLY_STRING) {
        const std::string text(reply->str, reply->len);
        const std::size_t at = text.find("used_memory_peak_human:");
        if (at != std::string::npos)
            std::printf("\nRedis's peak memory: %s\n",
                        text.substr(at + 23, text.find('\r', at) - at - 23).c_str());
    }
    freeReplyObject(reply);
    redisFree(info);
    return 0;
}
