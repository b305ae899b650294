#include "ocr_pages.h"

#include <algorithm>
#include <cstdlib>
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
        const std::string name = picture.stem().string();
        pages.push_back({name, picture.string(), readFile(picture), readFile(truth),
                         name.rfind("photo-", 0) == 0 ? "photograph" : "page"});
    }
    std::sort(pages.begin(), pages.end(),
              [](const TestPage& a, const TestPage& b) { return a.name < b.name; });
    return pages;
}

std::vector<TestPage> loadSet(const std::string& folder) {
    const std::filesystem::path dir(folder);
    std::ifstream manifest(dir / "set.tsv");
    std::vector<TestPage> pages;
    std::string line;
    while (std::getline(manifest, line)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 3)
            continue;
        const std::filesystem::path picture = dir / fields[2];
        pages.push_back({fields[0], picture.string(), readFile(picture), readFile(dir / (fields[0] + ".txt")),
                         fields[1], fields.size() > 4 ? fields[4] : "",
                         fields.size() > 5 ? std::atoi(fields[5].c_str()) : 0});
    }
    return pages;
}

} // namespace scanvo::ocr::bench
