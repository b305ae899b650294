#include "ocr/model_engine.h"

#include "ocr/latin_runs.h"
#include "ocr/utf8.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <string_view>

namespace scanvo::ocr {

namespace {

// How much costlier than the engine's own reading another reading of a letter may be to count
// (chosen on the learning part: 5 against 2, 10 and any).
constexpr float kChoiceMargin = 5.0f;

void finishLine(RecognisedLine& line, const std::string& model) {
    double weighted = 0;
    double letters = 0;
    for (const RecognisedWord& word : line.words) {
        const double length = static_cast<double>(decodeUtf8(word.text).size());
        weighted += word.confidence * length;
        letters += length;
    }
    line.confidence = letters > 0 ? static_cast<float>(weighted / letters) : 0.0f;
    line.model = model;
}

// The engine's other readings of each letter of `word`, lined up with its text. The engine gives
// each symbol's candidates with a cost (the lower, the likelier), the symbols in the order it read
// them, which for a right-to-left word is right to left, and a space before the word.
std::vector<std::vector<std::u32string>>
letterChoices(const std::vector<std::vector<std::pair<const char*, float>>>& symbols,
              const std::string& word) {
    std::u32string best;
    std::vector<std::vector<std::u32string>> others;
    for (const auto& symbol : symbols) {
        auto sorted = symbol;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        if (sorted.empty() || !sorted.front().first)
            return {};
        const std::u32string letter = decodeUtf8(sorted.front().first);
        if (letter == U" ")
            continue;
        if (letter.size() != 1)
            return {};
        best += letter;
        std::vector<std::u32string> rest;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (sorted[i].first && sorted[i].second - sorted.front().second <= kChoiceMargin)
                rest.push_back(decodeUtf8(sorted[i].first));
        }
        others.push_back(std::move(rest));
    }
    const std::u32string text = decodeUtf8(word);
    if (best == text)
        return others;
    if (std::u32string(best.rbegin(), best.rend()) == text)
        return {others.rbegin(), others.rend()};
    return {};
}

struct SymbolBox {
    std::u32string text;
    int left = 0, right = 0;
};

// How far the letters of the word at `word` reach across the page without its guillemets
// (and the zeros the Persian model reads them as at its ends), where it looks quoted.
void measureUnquoted(const tesseract::ResultIterator& word, RecognisedWord& out) {
    if (!looksQuoted(out.text))
        return;
    std::vector<SymbolBox> symbols;
    tesseract::ResultIterator symbol(word);
    do {
        std::unique_ptr<char[]> text(symbol.GetUTF8Text(tesseract::RIL_SYMBOL));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text && symbol.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            symbols.push_back({decodeUtf8(text.get()), left, right});
        if (symbol.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL))
            break;
    } while (symbol.Next(tesseract::RIL_SYMBOL));
    // A mark after the closing guillemet ("«HTTP»:") stands outside it.
    const auto outside = [](const SymbolBox& box) {
        return box.text.size() == 1 && isMarkOutsideQuotes(box.text.front());
    };
    while (!symbols.empty() && outside(symbols.back()))
        symbols.pop_back();
    while (!symbols.empty() && outside(symbols.front()))
        symbols.erase(symbols.begin());
    int left = out.right;
    int right = out.left;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const bool edge = i == 0 || i + 1 == symbols.size();
        if (symbols[i].text == U"«" || symbols[i].text == U"»" || (edge && isGuillemetLike(symbols[i].text)))
            continue;
        left = std::min(left, symbols[i].left);
        right = std::max(right, symbols[i].right);
    }
    if (left < right) {
        out.unquotedLeft = left;
        out.unquotedRight = right;
    }
}

// The parts of the word at `word` where it is a Latin word glued to a Persian one (splitGluedWord).
void measureGlued(const tesseract::ResultIterator& word, RecognisedWord& out) {
    const std::u32string text = decodeUtf8(out.text);
    const bool persian = std::any_of(text.begin(), text.end(), isArabicScriptLetter);
    const bool other = std::any_of(text.begin(), text.end(), [](char32_t c) {
        return isAsciiDigit(c) || isLatinLetter(c) || isPersianOrArabicDigit(c);
    });
    if (!persian || !other)
        return;
    std::vector<LetterBox> letters;
    tesseract::ResultIterator symbol(word);
    do {
        std::unique_ptr<char[]> letter(symbol.GetUTF8Text(tesseract::RIL_SYMBOL));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (letter && symbol.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            letters.push_back({letter.get(), left, right});
        if (symbol.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL))
            break;
    } while (symbol.Next(tesseract::RIL_SYMBOL));
    out.glued = splitGluedWord(out.text, letters);
}

// How high the box of the final "." of the word at `word` is, as a share of its line's height.
float finalDotShare(const tesseract::ResultIterator& word, const std::string& text, int lineHeight) {
    if (!text.ends_with('.') || lineHeight <= 0)
        return 0;
    float share = 0;
    tesseract::ResultIterator symbol(word);
    do {
        std::unique_ptr<char[]> letter(symbol.GetUTF8Text(tesseract::RIL_SYMBOL));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (letter && std::string_view(letter.get()) == "." &&
            symbol.BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
            share = static_cast<float>(bottom - top) / static_cast<float>(lineHeight);
        if (symbol.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL))
            break;
    } while (symbol.Next(tesseract::RIL_SYMBOL));
    return share;
}

} // namespace

void ModelEngine::keepChoices(int iterations) {
    m_keepChoices = m_api->SetVariable("lstm_choice_mode", "2") &&
                    m_api->SetVariable("lstm_choice_iterations", std::to_string(iterations).c_str());
}

ModelEngine::ModelEngine(const std::string& model, const std::string& tessdataDir)
    : m_api(std::make_unique<tesseract::TessBaseAPI>())
    , m_model(model) {
    const char* dataPath = tessdataDir.empty() ? nullptr : tessdataDir.c_str();
    m_ready = m_api->Init(dataPath, model.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    // The engine's chatter ("Detected 12 diacritics", "Empty page!!") is no line for the
    // gateway's log, which has one line per request.
    if (m_ready)
        m_api->SetVariable("debug_file", "/dev/null");
}

ModelEngine::~ModelEngine() {
    m_api->End();
}

void ModelEngine::setPage(Pix* page) {
    m_api->SetImage(page);
    m_pageWidth = static_cast<int>(pixGetWidth(page));
    m_pageHeight = static_cast<int>(pixGetHeight(page));
}

void ModelEngine::clear() {
    m_api->Clear();
}

std::vector<RecognisedLine> ModelEngine::collectLines() {
    std::vector<RecognisedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return lines;
    RecognisedLine current;
    bool open = false;
    do {
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        if (!open) {
            current = RecognisedLine{};
            it->BoundingBox(tesseract::RIL_TEXTLINE, &current.left, &current.top, &current.right,
                            &current.bottom);
            current.engineLeftToRight = it->ParagraphIsLtr();
            open = true;
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        RecognisedWord word;
        word.text = text ? text.get() : "";
        word.confidence = it->Confidence(tesseract::RIL_WORD);
        it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom);
        measureUnquoted(*it, word);
        measureGlued(*it, word);
        word.finalDotShare = finalDotShare(*it, word.text, current.bottom - current.top);
        if (m_keepChoices) {
            if (const auto* symbols = it->GetBestLSTMSymbolChoices())
                word.choices = letterChoices(*symbols, word.text);
        }
        // On a dim page the engine now and then reads a blank as a sure word: counted, it would
        // make a page of no text look sure.
        if (word.text.find_first_not_of(" \t\r\n") != std::string::npos)
            current.words.push_back(std::move(word));
        if (it->IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_WORD)) {
            finishLine(current, m_model);
            if (!current.words.empty())
                lines.push_back(std::move(current));
            open = false;
        }
    } while (it->Next(tesseract::RIL_WORD));
    if (open) {
        finishLine(current, m_model);
        if (!current.words.empty())
            lines.push_back(std::move(current));
    }
    return lines;
}

std::vector<RecognisedLine> ModelEngine::readLines() {
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetRectangle(0, 0, m_pageWidth, m_pageHeight);
    if (m_api->Recognize(nullptr) != 0)
        return {};
    return collectLines();
}

RecognisedLine ModelEngine::readLine(int left, int top, int width, int height, bool raw) {
    m_api->SetPageSegMode(raw ? tesseract::PSM_RAW_LINE : tesseract::PSM_SINGLE_LINE);
    m_api->SetRectangle(left, top, width, height);
    RecognisedLine line;
    line.model = m_model;
    if (m_api->Recognize(nullptr) != 0)
        return line;
    // One line was asked for; should the engine still split it, its parts are one line here.
    for (RecognisedLine& part : collectLines()) {
        line.engineLeftToRight = part.engineLeftToRight;
        for (RecognisedWord& word : part.words)
            line.words.push_back(std::move(word));
    }
    line.left = left;
    line.top = top;
    line.right = left + width;
    line.bottom = top + height;
    finishLine(line, m_model);
    return line;
}

RecognisedWord ModelEngine::readWord(int left, int top, int width, int height) {
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    m_api->SetRectangle(left, top, width, height);
    RecognisedWord word;
    if (m_api->Recognize(nullptr) != 0)
        return word;
    for (RecognisedLine& part : collectLines()) {
        for (RecognisedWord& found : part.words) {
            if (found.confidence > word.confidence)
                word = std::move(found);
        }
    }
    return word;
}

std::string ModelEngine::readPlainText() {
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api->SetRectangle(0, 0, m_pageWidth, m_pageHeight);
    if (m_api->Recognize(nullptr) != 0)
        return {};
    std::unique_ptr<char[]> text(m_api->GetUTF8Text());
    return text ? std::string(text.get()) : std::string();
}

} // namespace scanvo::ocr
