#pragma once

#include "ocr/line_assembler.h"
#include "ocr/pix_ptr.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace scanvo::ocr {

struct RecognisedLine {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<RecognisedWord> words;
    bool engineLeftToRight = true; // the direction the engine gave the line's paragraph
    float confidence = 0;          // the words' confidences, weighted by their length
    std::string model;             // which engine read it
    // Known to read right to left though its words may hold more Latin letters than Persian
    // ones: Latin runs were read into a line the first model read as Persian.
    bool rightToLeft = false;
    // Laid out left to right among right-aligned lines (laidOutLeftToRight).
    bool leftToRightLayout = false;
};

// One Tesseract engine with one model (or one "a+b" combination), loaded once and reused for
// every page. LSTM only.
class ModelEngine {
public:
    ModelEngine(const std::string& model, const std::string& tessdataDir);
    ~ModelEngine();
    ModelEngine(const ModelEngine&) = delete;
    ModelEngine& operator=(const ModelEngine&) = delete;

    bool ready() const { return m_ready; }
    const std::string& model() const { return m_model; }
    // Every word read from now on carries the engine's other readings of its letters, from
    // `iterations` passes of its search for them (its own default: 5).
    void keepChoices(int iterations);

    // The page every following call reads; the engine keeps its own reference to it.
    void setPage(Pix* page);
    void clear();

    // The whole page: its lines in the engine's reading order, each with its words.
    std::vector<RecognisedLine> readLines();
    // One line, inside an area of the page (padded by the caller). `raw`: the area is taken
    // as the line as it is, without the engine looking for a line in it first (which, on a
    // line the page layout dropped, finds nothing again).
    RecognisedLine readLine(int left, int top, int width, int height, bool raw = false);
    // One word inside `area` (padded by the caller); empty text when the engine found none.
    RecognisedWord readWord(int left, int top, int width, int height);
    // The engine's own text of the whole page, as it gives it.
    std::string readPlainText();

private:
    std::vector<RecognisedLine> collectLines();

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::string m_model;
    bool m_ready = false;
    bool m_keepChoices = false;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};

} // namespace scanvo::ocr
