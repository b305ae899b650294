#pragma once

#include "ocr/page_reader.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace scanvo::read {

// One page to read: the file (an index into the paths given to run()) and its page, from 0.
struct PageJob {
    std::size_t file = 0;
    int page = 0;
};

struct PageOutcome {
    PageJob job;
    ocr::PageText text;
    std::string error; // not empty: the page could not be read (a blank page is read)
};

// Reads pages on worker threads, one recognition engine set each, and hands the outcomes back
// on the calling thread in the order of the jobs, each as soon as it and all before it are read.
class BatchReader {
public:
    BatchReader(ocr::ReaderOptions options, unsigned workers);

    using PageDone = std::function<void(const PageOutcome&)>;
    using Progress = std::function<void(std::size_t read, std::size_t total)>;
    void run(const std::vector<std::string>& paths, const std::vector<PageJob>& jobs, const PageDone& onPage,
             const Progress& onProgress = {});

private:
    ocr::ReaderOptions m_options;
    unsigned m_workers;
};

} // namespace scanvo::read
