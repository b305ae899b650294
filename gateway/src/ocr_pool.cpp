#include "ocr_pool.h"

#include "ocr/page_reader.h"
#include "picture_decoder.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace scanvo::gateway {

class WorkerReader {
public:
    explicit WorkerReader(const ocr::ReaderOptions& options)
        : reader(options) {}
    ocr::PageReader reader;
};

namespace {

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const auto size = in.tellg();
    if (size <= 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

namespace {

// The workers' readers never prepare a page larger than a worker's share allows.
OcrPool::Options withinShare(OcrPool::Options options) {
    const std::uint64_t share = options.memoryBudget / std::max(1u, options.workers);
    auto& prepared = options.ocr.preparation.maxPreparedPixels;
    prepared = std::min<std::int64_t>(prepared, static_cast<std::int64_t>(share / OcrPool::bytesPerPixel));
    return options;
}

} // namespace

OcrPool::OcrPool(Options options)
    : m_options(withinShare(std::move(options))) {}

std::uint64_t OcrPool::pixelsPerWorker() const {
    return m_options.memoryBudget / std::max(1u, m_options.workers) / bytesPerPixel;
}

OcrPool::~OcrPool() {
    stop();
}

bool OcrPool::start(std::string& error) {
    const unsigned count = std::max(1u, m_options.workers);
    for (unsigned i = 0; i < count; ++i)
        m_threads.emplace_back([this, i] { workerLoop(i); });
    m_watchdog = std::thread([this] { watchdogLoop(); });
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [&] { return m_readyWorkers + m_loadErrors.size() == count; });
    if (m_loadErrors.empty())
        return true;
    error = "the recognition engine could not be loaded: " + m_loadErrors.front();
    lock.unlock();
    stop();
    return false;
}

void OcrPool::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    m_watch.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    m_threads.clear();
    if (m_watchdog.joinable())
        m_watchdog.join();
    abandonAll("the gateway is stopping");
}

bool OcrPool::submit(std::string path, Done done) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    job->done = std::move(done);
    job->deadline = std::chrono::steady_clock::now() + m_options.queueWait;
    {
        std::lock_guard lock(m_mutex);
        const std::size_t admitted = m_queue.size() + m_busyWorkers;
        if (m_stopping || admitted >= m_options.queueCapacity + m_threads.size())
            return false;
        m_queue.push_back(job);
    }
    m_work.notify_one();
    m_watch.notify_one();
    return true;
}

bool OcrPool::finish(const std::shared_ptr<Job>& job, const OcrOutcome& outcome) {
    Done done;
    {
        std::lock_guard lock(m_mutex);
        if (job->finished)
            return false;
        job->finished = true;
        done = std::move(job->done);
        std::erase(m_running, job);
        std::erase(m_queue, job);
    }
    done(outcome);
    return true;
}

void OcrPool::abandonAll(const std::string& reason) {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(m_mutex);
        jobs.assign(m_queue.begin(), m_queue.end());
        jobs.insert(jobs.end(), m_running.begin(), m_running.end());
    }
    for (const auto& job : jobs)
        finish(job, {false, {}, reason});
}

void OcrPool::workerLoop(unsigned) {
    std::unique_ptr<WorkerReader> reader = std::make_unique<WorkerReader>(m_options.ocr);
    {
        std::lock_guard lock(m_mutex);
        if (reader->reader.ready())
            ++m_readyWorkers;
        else
            m_loadErrors.push_back(reader->reader.loadError());
    }
    m_ready.notify_all();
    if (!reader->reader.ready())
        return;

    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        std::shared_ptr<Job> job = m_queue.front();
        m_queue.pop_front();
        job->deadline = std::chrono::steady_clock::now() + m_options.recognition;
        m_running.push_back(job);
        ++m_busyWorkers;
        lock.unlock();
        m_watch.notify_one();

        const OcrOutcome outcome = recognise(*reader, job->path);
        // Free before the answer goes out: a client that sends its next conversion the moment
        // it has the answer finds this worker available.
        lock.lock();
        --m_busyWorkers;
        lock.unlock();
        finish(job, outcome);
        lock.lock();
    }
}

void OcrPool::watchdogLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = std::chrono::steady_clock::time_point::max();
        for (const auto& job : m_queue)
            next = std::min(next, job->deadline);
        for (const auto& job : m_running)
            next = std::min(next, job->deadline);
        if (next == std::chrono::steady_clock::time_point::max())
            m_watch.wait(lock);
        else
            m_watch.wait_until(lock, next);

        const auto now = std::chrono::steady_clock::now();
        std::vector<std::pair<std::shared_ptr<Job>, const char*>> late;
        for (const auto& job : m_queue)
            if (job->deadline <= now)
                late.emplace_back(job, "waited too long for a worker");
        for (const auto& job : m_running)
            if (job->deadline <= now)
                late.emplace_back(job, "recognition took too long");
        if (late.empty())
            continue;
        lock.unlock();
        for (const auto& [job, reason] : late)
            finish(job, {false, {}, reason});
        lock.lock();
    }
}

OcrOutcome OcrPool::recognise(WorkerReader& reader, const std::string& path) const {
    // The file's bytes count against the worker's share while the picture is decoded; a file
    // that would take half of it leaves too little for any picture.
    const std::uint64_t share = m_options.memoryBudget / std::max(1u, m_options.workers);
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (!error && fileSize > share / 2)
        return {false, {}, "the file is too large for the memory budget"};
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, bytes))
        return {false, {}, "the upload could not be read"};
    const std::uint64_t forPixels = share > bytes.size() ? share - bytes.size() : 0;
    DecodedPicture picture =
        decodePicture(bytes.data(), bytes.size(), forPixels / bytesPerPixel, m_options.maxPixels);
    std::vector<unsigned char>().swap(bytes);
    if (!picture.pix)
        return {false, {}, picture.error};
    ocr::PageText page = reader.reader.read(std::move(picture.pix));
    if (!page.ok || blank(page.text))
        return {false, {}, page.error.empty() ? "no text found" : page.error};
    return {true, std::move(page.text), {}};
}

} // namespace scanvo::gateway
