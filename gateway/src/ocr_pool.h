#pragma once

#include "ocr/page_reader.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scanvo::gateway {

struct OcrOutcome {
    bool ok = false;
    std::string text;   // the recognised text when ok
    std::string reason; // why not, for the log
};

// A fixed set of recognition workers behind a bounded queue. Each worker thread owns one
// page reader, built once when the pool starts and reused for every page. A job that waits
// longer than `queueWait` for a worker, or whose recognition runs past `recognition`, ends
// with a failed outcome at that moment (a running recognition cannot be interrupted: the
// worker finishes it and its text is dropped).
class OcrPool {
public:
    struct Options {
        unsigned workers = 1;
        std::size_t queueCapacity = 16;
        std::chrono::milliseconds queueWait{60'000};
        std::chrono::milliseconds recognition{120'000};
        std::uint64_t maxPixels = 100'000'000; // what a picture may declare
        // Memory for decoding and reading pictures, all workers together. Each worker keeps to
        // its share: a picture is decoded into at most pixelsPerWorker() pixels (scaled down
        // while decoding when it is larger), and a page is never prepared larger than that.
        std::uint64_t memoryBudget = 4ull << 30;
        ocr::ReaderOptions ocr;
    };
    // What reading one pixel costs, from the decoded picture to the engine's own copies, as
    // measured on large pages (bench/gateway's attack tool, scenario "decode").
    static constexpr std::uint64_t bytesPerPixel = 16;
    std::uint64_t pixelsPerWorker() const;
    using Done = std::function<void(const OcrOutcome&)>;

    explicit OcrPool(Options options);
    ~OcrPool();
    OcrPool(const OcrPool&) = delete;
    OcrPool& operator=(const OcrPool&) = delete;

    // Starts the workers and waits until every reader has loaded its models.
    bool start(std::string& error);
    void stop();

    // Queues the recognition of the picture in `path`. `done` is called exactly once, on a
    // worker or watchdog thread. False when the queue is full (nothing is called then).
    bool submit(std::string path, Done done);

    // Ends every job not yet finished with a failed outcome (used when shutting down).
    void abandonAll(const std::string& reason);

private:
    struct Job {
        std::string path;
        Done done;
        std::chrono::steady_clock::time_point deadline;
        bool finished = false;
    };

    void workerLoop(unsigned index);
    void watchdogLoop();
    OcrOutcome recognise(class WorkerReader& reader, const std::string& path) const;
    bool finish(const std::shared_ptr<Job>& job, const OcrOutcome& outcome);

    const Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_watch;
    std::condition_variable m_ready;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::vector<std::shared_ptr<Job>> m_running;
    unsigned m_busyWorkers = 0;
    unsigned m_readyWorkers = 0;
    std::vector<std::string> m_loadErrors;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::thread m_watchdog;
};

} // namespace scanvo::gateway
