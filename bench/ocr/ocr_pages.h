#pragma once

#include <string>
#include <vector>

namespace scanvo::ocr::bench {

// A picture to read: its bytes, its true text and what kind of picture it is (page, photograph,
// screen, mixed).
struct TestPage {
    std::string name;
    std::string path;
    std::string bytes;
    std::string truth;
    std::string kind;
    std::string typeface; // where known: the set's manifest says
    int pixelSize = 0;
};

// Every *.png of the folder with a .txt beside it, sorted by name; those named photo-* are
// photographs, the others pages.
std::vector<TestPage> loadPages(const std::string& folder);

// The pictures an evaluation set's manifest (set.tsv, made by scripts/make-ocr-set) lists.
std::vector<TestPage> loadSet(const std::string& folder);

} // namespace scanvo::ocr::bench
