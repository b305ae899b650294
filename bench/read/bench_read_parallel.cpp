// scanvo-read with as many jobs as cores beside the `tesseract` command line run in parallel
// (as many processes at a time as cores, one thread each) on the same pages, in one run:
// pages per second and the character error rate of each. The machine's load is printed before
// and after, since other work on it slows both.
//
//     scanvo-bench-read-parallel [ROUNDS [JOBS]]   (default: 4 rounds of the pages, one job per core)
#include "eval/char_error_rate.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Page {
    std::string path;
    std::string truth;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<Page> committedPages() {
    std::vector<Page> pages;
    for (const auto& entry : fs::directory_iterator(SCANVO_OCR_PAGES_DIR)) {
        fs::path truth = entry.path();
        truth.replace_extension(".txt");
        if (entry.path().extension() == ".png" && fs::exists(truth))
            pages.push_back({entry.path().string(), readFile(truth)});
    }
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.path < b.path; });
    return pages;
}

// Runs a program with one engine thread, its standard output into `out`; true when it ended 0.
bool run(std::vector<std::string> args, const fs::path& out) {
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"OMP_THREAD_LIMIT=1"};
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).rfind("OMP_THREAD_LIMIT=", 0) != 0)
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string loadAverage() {
    std::string load = readFile("/proc/loadavg");
    return load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
}

struct Result {
    double seconds = 0;
    std::vector<std::string> texts;
};

Result scanvoRead(const std::vector<Page>& pages, unsigned jobs, const fs::path& work) {
    std::vector<std::string> args = {SCANVO_READ, "--format", "json", "--jobs", std::to_string(jobs)};
    for (const Page& page : pages)
        args.push_back(page.path);
    const fs::path out = work / "scanvo-read.json";
    Result result;
    const auto start = Clock::now();
    const bool ok = run(args, out);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.texts.resize(pages.size());
    if (!ok)
        std::cerr << "scanvo-read did not read every page\n";
    const nlohmann::json answer = nlohmann::json::parse(readFile(out), nullptr, false);
    for (std::size_t i = 0; answer.is_array() && i < answer.size() && i < pages.size(); ++i)
        result.texts[i] = answer[i].value("text", "");
    return result;
}

Result tesseractInParallel(const std::vector<Page>& pages, unsigned processes, const fs::path& work) {
    Result result;
    result.texts.resize(pages.size());
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < processes; ++t) {
            threads.emplace_back([&] {
                for (std::size_t i = next++; i < pages.size(); i = next++) {
                    const fs::path out = work / ("tesseract-" + std::to_string(i) + ".txt");
                    if (run({"tesseract", pages[i].path, "-", "-l", "fas+eng"}, out))
                        result.texts[i] = readFile(out);
                }
            });
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

double errorRate(const std::vector<Page>& pages, const std::vector<std::string>& texts) {
    scanvo::ocr::eval::ErrorCount total;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto count = scanvo::ocr::eval::countErrors(pages[i].truth, texts[i]);
        total.edits += count.edits;
        total.truthLength += count.truthLength;
    }
    return total.truthLength ? static_cast<double>(total.edits) / static_cast<double>(total.truthLength)
                             : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned jobs = argc > 2 ? static_cast<unsigned>(std::max(1, std::atoi(argv[2]))) : cores;
    std::vector<Page> pages;
    const std::vector<Page> committed = committedPages();
    for (int r = 0; r < rounds; ++r)
        pages.insert(pages.end(), committed.begin(), committed.end());
    if (pages.empty()) {
        std::cerr << "no pages in " << SCANVO_OCR_PAGES_DIR << '\n';
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("scanvo-bench-read-" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::cout << pages.size() << " pages (" << rounds << " rounds of " << committed.size() << "), " << jobs
              << " at a time, " << cores << " cores\n";
    std::cout << "load average before (1, 5 min): " << loadAverage() << '\n';
    const Result tesseract = tesseractInParallel(pages, jobs, work);
    const Result reader = scanvoRead(pages, jobs, work);
    std::cout << "load average after (1, 5 min): " << loadAverage() << "\n\n";

    std::printf("%-44s %9s %9s %9s\n", "", "seconds", "pages/s", "CER");
    std::printf("%-44s %9.2f %9.2f %8.2f%%\n", "tesseract CLI, fas+eng, processes in parallel",
                tesseract.seconds, pages.size() / tesseract.seconds,
                100.0 * errorRate(pages, tesseract.texts));
    std::printf("%-44s %9.2f %9.2f %8.2f%%\n", ("scanvo-read --jobs " + std::to_string(jobs)).c_str(),
                reader.seconds, pages.size() / reader.seconds, 100.0 * errorRate(pages, reader.texts));
    fs::remove_all(work);
    return 0;
}
