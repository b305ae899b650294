#pragma once

#include "ocr/page_reader.h"
#include "read/read_command.h"

#include <ostream>
#include <string>

namespace scanvo::read {

// Writes the pages read to standard output as they come: their text with a form feed between
// pages, or a JSON array of one object per page.
class PageWriter {
public:
    PageWriter(std::ostream& out, ReadCommand::Format format)
        : m_out(out)
        , m_format(format) {}

    // `page` counts from 1.
    void write(const std::string& file, int page, const ocr::PageText& text);
    // Closes the JSON array; nothing for text.
    void finish();

private:
    std::ostream& m_out;
    ReadCommand::Format m_format;
    bool m_first = true;
};

} // namespace scanvo::read
