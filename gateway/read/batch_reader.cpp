#include "read/batch_reader.h"

#include "read/input_file.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace scanvo::read {

namespace {

// What the workers share: the next job to take and the outcomes not yet handed back.
struct Shared {
    const std::vector<std::string>& paths;
    const std::vector<PageJob>& jobs;
    const ocr::ReaderOptions& options;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<PageOutcome>> outcomes;
    std::size_t read = 0;
};

PageOutcome readPage(ocr::PageReader& reader, const InputFile& file, const PageJob& job) {
    PageOutcome outcome;
    outcome.job = job;
    if (!file.error().empty()) {
        outcome.error = file.error();
        return outcome;
    }
    const std::vector<unsigned char> bytes = file.pageBytes(job.page, outcome.error);
    if (bytes.empty())
        return outcome;
    outcome.text = reader.read(bytes.data(), bytes.size());
    if (!outcome.text.ok && !outcome.text.blank)
        outcome.error = outcome.text.error;
    return outcome;
}

void work(Shared& shared) {
    ocr::PageReader reader(shared.options);
    std::unique_ptr<InputFile> file; // the file of the last page read, kept for its next pages
    std::size_t fileIndex = 0;
    for (std::size_t j = shared.next++; j < shared.jobs.size(); j = shared.next++) {
        const PageJob& job = shared.jobs[j];
        PageOutcome outcome;
        if (!reader.ready()) {
            outcome.job = job;
            outcome.error = reader.loadError();
        } else {
            if (!file || fileIndex != job.file) {
                file = std::make_unique<InputFile>(shared.paths[job.file]);
                fileIndex = job.file;
            }
            outcome = readPage(reader, *file, job);
        }
        const std::lock_guard lock(shared.mutex);
        shared.outcomes[j] = std::move(outcome);
        ++shared.read;
        shared.changed.notify_all();
    }
}

} // namespace

BatchReader::BatchReader(ocr::ReaderOptions options, unsigned workers)
    : m_options(std::move(options))
    , m_workers(std::max(1u, workers)) {}

void BatchReader::run(const std::vector<std::string>& paths, const std::vector<PageJob>& jobs,
                      const PageDone& onPage, const Progress& onProgress) {
    Shared shared{paths, jobs, m_options};
    shared.outcomes.resize(jobs.size());
    std::vector<std::jthread> threads;
    const std::size_t workers = std::min<std::size_t>(m_workers, jobs.size());
    for (std::size_t i = 0; i < workers; ++i)
        threads.emplace_back([&shared] { work(shared); });

    std::size_t shownRead = 0;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        std::unique_lock lock(shared.mutex);
        for (;;) {
            if (onProgress && shared.read != shownRead) {
                shownRead = shared.read;
                lock.unlock();
                onProgress(shownRead, jobs.size());
                lock.lock();
            }
            if (shared.outcomes[j])
                break;
            shared.changed.wait(lock);
        }
        const PageOutcome outcome = std::move(*shared.outcomes[j]);
        shared.outcomes[j].reset();
        lock.unlock();
        onPage(outcome);
    }
}

} // namespace scanvo::read
