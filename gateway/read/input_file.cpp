#include "read/input_file.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace scanvo::read {

namespace {

constexpr double kDotsPerInch = 300.0;
// A page larger than this at 300 dpi (an A4 page is 8.7 million pixels) is rendered at a lower
// resolution, so that a document with a huge page size cannot take all memory.
constexpr double kMaxPagePixels = 60e6;

bool endsWithPdf(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".pdf";
}

// A PDF starts with "%PDF-" within its first kilobyte; the name decides for one that does not,
// so that a damaged document is named as one.
bool looksLikePdf(const std::string& path, const std::string& head) {
    return head.find("%PDF-") != std::string::npos || endsWithPdf(path);
}

// Grey PNM: the one picture form the reader decodes without a codec, with no cost to encode.
std::vector<unsigned char> asPnm(const poppler::image& image) {
    const std::string header =
        "P5\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
    std::vector<unsigned char> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + static_cast<std::size_t>(image.width()) * image.height());
    const char* row = image.const_data();
    for (int y = 0; y < image.height(); ++y, row += image.bytes_per_row())
        bytes.insert(bytes.end(), row, row + image.width());
    return bytes;
}

void ignoreDiagnostic(const std::string&, void*) {}

} // namespace

InputFile::InputFile(std::string path)
    : m_path(std::move(path)) {
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        m_error = std::strerror(errno);
        return;
    }
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        m_error = "it cannot be read";
        return;
    }
    if (!looksLikePdf(m_path, head)) {
        m_pageCount = 1;
        return;
    }
    m_pdf.reset(poppler::document::load_from_file(m_path));
    if (!m_pdf) {
        m_error = "the PDF document cannot be opened (it is damaged, or not a PDF)";
        return;
    }
    if (m_pdf->is_locked()) {
        m_error = "the PDF document is locked with a password";
        m_pdf.reset();
        return;
    }
    m_pageCount = m_pdf->pages();
    if (m_pageCount <= 0)
        m_error = "the PDF document has no pages";
}

InputFile::~InputFile() = default;

std::vector<unsigned char> InputFile::pageBytes(int index, std::string& error) const {
    if (index < 0 || index >= m_pageCount) {
        error = "no such page";
        return {};
    }
    if (m_pdf)
        return renderPdfPage(index, error);
    std::ifstream in(m_path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size < 0 || !in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "it cannot be read";
        return {};
    }
    if (bytes.empty())
        error = "the file is empty";
    return bytes;
}

std::vector<unsigned char> InputFile::renderPdfPage(int index, std::string& error) const {
    const std::unique_ptr<poppler::page> page(m_pdf->create_page(index));
    if (!page) {
        error = "the page cannot be read";
        return {};
    }
    const poppler::rectf box = page->page_rect();
    const double inches = std::abs(box.width() * box.height()) / (72.0 * 72.0);
    const double dpi = inches * kDotsPerInch * kDotsPerInch > kMaxPagePixels
                           ? std::sqrt(kMaxPagePixels / inches)
                           : kDotsPerInch;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
        error = "the page cannot be rendered";
        return {};
    }
    return asPnm(image);
}

void silencePdfDiagnostics() {
    poppler::set_debug_error_function(ignoreDiagnostic, nullptr);
}

} // namespace scanvo::read
