#include "read/page_writer.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace scanvo::read {

namespace {

// Tenths are all a confidence says; the JSON stays short.
nlohmann::ordered_json confidenceOf(float confidence) {
    if (confidence < 0)
        return nullptr;
    return std::round(static_cast<double>(confidence) * 10.0) / 10.0;
}

} // namespace

void PageWriter::write(const std::string& file, int page, const ocr::PageText& text) {
    if (m_format == ReadCommand::Format::Text) {
        if (!m_first)
            m_out << '\f';
        if (!text.text.empty())
            m_out << text.text << '\n';
    } else {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const ocr::PageLine& line : text.lines)
            lines.push_back({{"text", line.text}, {"confidence", confidenceOf(line.confidence)}});
        const nlohmann::ordered_json object = {
            {"file", file}, {"page", page}, {"text", text.text}, {"lines", lines}};
        // A file name need not be UTF-8; what is not is written as U+FFFD.
        m_out << (m_first ? "[\n" : ",\n")
              << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    m_first = false;
    m_out.flush();
}

void PageWriter::finish() {
    if (m_format == ReadCommand::Format::Json)
        m_out << (m_first ? "[]\n" : "\n]\n");
    m_out.flush();
}

} // namespace scanvo::read
