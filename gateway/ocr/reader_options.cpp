#include "ocr/page_reader.h"

#include <nlohmann/json.hpp>

namespace scanvo::ocr {

ReaderOptions ReaderOptions::fromJson(const nlohmann::json& ocrSection) {
    ReaderOptions options;
    if (!ocrSection.is_object())
        return options;
    options.tessdataDir = ocrSection.value("tessdataDir", options.tessdataDir);
    return options;
}

} // namespace scanvo::ocr
