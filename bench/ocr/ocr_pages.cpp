#include "ocr_pages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace scanvo::ocr::bench {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

std::vector<TestPage> loadPages(const std::string& folder) {
    std::vector<TestPage> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path picture = entry.path();
        if (picture.extension() != ".png")
            continue;
        std::filesystem::path truth = picture;
        truth.replace_extension(".txt");
        if (!std::filesystem::exists(truth))
            continue;
        pages.push_back({picture.stem().string(), picture.string(), readFile(picture), readFile(truth)});
    }
    std::sort(pages.begin(), pages.end(),
              [](const TestPage& a, const TestPage& b) { return a.name < b.name; });
    return pages;
}

} // namespace scanvo::ocr::bench
