#pragma once

#include <memory>
#include <string>
#include <vector>

namespace poppler {
class document;
}

namespace scanvo::read {

// One file named on the command line: a picture (one page) or a PDF document (every page).
// Not to be shared between threads: each worker opens the file again.
class InputFile {
public:
    // Finds what the file is and how many pages it has; error() says why it cannot be read.
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& error() const { return m_error; }
    int pageCount() const { return m_pageCount; }

    // The page (from 0) as an encoded picture for the reader: the picture file itself, or the
    // PDF page rendered at 300 dpi. Empty, with `error` set, when it cannot be had.
    std::vector<unsigned char> pageBytes(int index, std::string& error) const;

private:
    std::vector<unsigned char> renderPdfPage(int index, std::string& error) const;

    std::string m_path;
    std::string m_error;
    int m_pageCount = 0;
    std::unique_ptr<poppler::document> m_pdf;
};

// Poppler writes its complaints about damaged documents to standard error; scanvo-read says
// in one line of its own what it could not read.
void silencePdfDiagnostics();

} // namespace scanvo::read
