#include "ocr/page_reader.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <memory>
#include <string_view>

namespace scanvo::ocr {

namespace {

// Persian first: its model also carries the digits and punctuation a Persian page uses; English
// reads the Latin words in between.
constexpr const char* kLanguages = "fas+eng";

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Every worker is one thread with one engine; OpenMP's team inside the engine would only
// compete with the other workers for the same cores. The setting is per thread, so it is made
// on the thread that reads.
void keepEngineSingleThreaded() {
    omp_set_dynamic(0);
    omp_set_num_threads(1);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The engine ends paragraphs with an empty line and leaves trailing blanks; the answer is the
// text lines alone, without empty ones.
std::string tidyLines(std::string_view raw) {
    std::string text;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string_view::npos)
            end = raw.size();
        std::string_view line = raw.substr(start, end - start);
        while (!line.empty() && isBlank(line.back()))
            line.remove_suffix(1);
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        if (!line.empty()) {
            if (!text.empty())
                text += '\n';
            text += line;
        }
        start = end + 1;
    }
    return text;
}

} // namespace

struct PageReader::Impl {
    tesseract::TessBaseAPI engine;
    bool ready = false;
    std::string loadError;
};

PageReader::PageReader(const ReaderOptions& options)
    : m_impl(std::make_unique<Impl>()) {
    keepEngineSingleThreaded();
    const char* dataPath = options.tessdataDir.empty() ? nullptr : options.tessdataDir.c_str();
    if (m_impl->engine.Init(dataPath, kLanguages, tesseract::OEM_LSTM_ONLY) != 0) {
        m_impl->loadError = std::string("the recognition models \"") + kLanguages + "\" could not be loaded" +
                            (dataPath ? std::string(" from ") + dataPath : std::string());
        return;
    }
    m_impl->engine.SetPageSegMode(tesseract::PSM_AUTO);
    m_impl->ready = true;
}

PageReader::~PageReader() {
    m_impl->engine.End();
}

bool PageReader::ready() const {
    return m_impl->ready;
}

const std::string& PageReader::loadError() const {
    return m_impl->loadError;
}

PageText PageReader::read(const unsigned char* bytes, std::size_t size) {
    PageText result;
    if (!m_impl->ready) {
        result.error = m_impl->loadError;
        return result;
    }
    if (!bytes || size == 0) {
        result.error = "empty picture";
        return result;
    }
    keepEngineSingleThreaded();

    PixPtr pix(pixReadMem(bytes, size));
    if (!pix) {
        result.error = "the picture could not be decoded";
        return result;
    }

    tesseract::TessBaseAPI& engine = m_impl->engine;
    engine.SetImage(pix.get());
    if (engine.Recognize(nullptr) != 0) {
        engine.Clear();
        result.error = "recognition failed";
        return result;
    }
    std::unique_ptr<char[]> raw(engine.GetUTF8Text());
    engine.Clear();

    result.text = tidyLines(raw ? std::string_view(raw.get()) : std::string_view());
    if (result.text.empty()) {
        result.error = "no text found in the picture";
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace scanvo::ocr
