#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace scanvo::ocr {

// How pages are read: which models, which preparation steps and clean-up rules are on.
// Built from the "ocr" object of the gateway's configuration; absent members keep defaults.
struct ReaderOptions {
    std::string tessdataDir; // empty: the engine's default folder
    static ReaderOptions fromJson(const nlohmann::json& ocrSection);
};

struct PageText {
    bool ok = false;   // false: the picture could not be read, or holds no text
    std::string text;  // UTF-8, lines separated by "\n"
    std::string error; // why not, for the log (never shown to a user)
};

// Reads the text of one picture. One reader per worker thread: it loads its engines once
// and reuses them for every page; it is not to be shared between threads.
class PageReader {
public:
    explicit PageReader(const ReaderOptions& options);
    ~PageReader();
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // False when an engine could not be loaded (missing language data); the reason is in
    // loadError().
    bool ready() const;
    const std::string& loadError() const;

    // `bytes` is an encoded picture (PNG, JPEG, ...).
    PageText read(const unsigned char* bytes, std::size_t size);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace scanvo::ocr
