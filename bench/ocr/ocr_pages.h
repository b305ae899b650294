#pragma once

#include <string>
#include <vector>

namespace scanvo::ocr::bench {

// A committed test page: its picture as bytes and its true text.
struct TestPage {
    std::string name;
    std::string path;
    std::string bytes;
    std::string truth;
};

// Every *.png of the folder with a .txt beside it, sorted by name.
std::vector<TestPage> loadPages(const std::string& folder);

} // namespace scanvo::ocr::bench
