// scanvo-read: the gateway's recognition on the command line, for pictures and PDF documents.
#include "read/batch_reader.h"
#include "read/input_file.h"
#include "read/page_writer.h"
#include "read/progress_line.h"
#include "read/read_command.h"

#include <leptonica/allheaders.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

using namespace scanvo;
using read::ReadCommand;

namespace {

int usageError(const std::string& message) {
    std::cerr << "scanvo-read: " << message << "\nTry 'scanvo-read --help'.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const read::ParsedCommand parsed =
        read::parseReadCommand(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.command.help) {
        std::cout << read::readUsage();
        return 0;
    }
    if (!parsed.error.empty())
        return usageError(parsed.error);
    const ReadCommand& command = parsed.command;

    // Each page is read on one worker thread; the engine's own threads would only compete.
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    setMsgSeverity(L_SEVERITY_NONE);
    read::silencePdfDiagnostics();

    // Every file is looked at first, for its pages; what cannot be read is named in its turn.
    std::vector<std::unique_ptr<read::InputFile>> files;
    std::vector<read::PageJob> jobs;
    for (const std::string& path : command.files) {
        files.push_back(std::make_unique<read::InputFile>(path));
        for (int page = 0; page < files.back()->pageCount() && files.back()->error().empty(); ++page)
            jobs.push_back({files.size() - 1, page});
    }

    read::ProgressLine progress(std::cerr, jobs.size() > 1 && ::isatty(STDERR_FILENO));
    read::PageWriter writer(std::cout, command.format);
    bool allRead = true;
    std::size_t named = 0; // the files before this one have been reported if they failed
    auto nameFailuresBefore = [&](std::size_t file) {
        for (; named < file; ++named) {
            if (!files[named]->error().empty()) {
                progress.clear();
                std::cerr << "scanvo-read: " << files[named]->path() << ": " << files[named]->error() << '\n';
                allRead = false;
            }
        }
    };

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    read::BatchReader reader(ocr::ReaderOptions{}, command.jobs ? command.jobs : cores);
    std::vector<std::string> paths(command.files.begin(), command.files.end());
    reader.run(
        paths, jobs,
        [&](const read::PageOutcome& outcome) {
            nameFailuresBefore(outcome.job.file);
            const read::InputFile& file = *files[outcome.job.file];
            if (!outcome.error.empty()) {
                progress.clear();
                std::cerr << "scanvo-read: " << file.path();
                if (file.pageCount() > 1)
                    std::cerr << ", page " << outcome.job.page + 1;
                std::cerr << ": " << outcome.error << '\n';
                allRead = false;
                return;
            }
            writer.write(file.path(), outcome.job.page + 1, outcome.text);
        },
        [&](std::size_t read, std::size_t total) { progress.show(read, total); });
    nameFailuresBefore(files.size());
    progress.clear();
    writer.finish();
    return allRead ? 0 : 1;
}
