// How much of the reader's error is its model's own misreading of lines it was given well, and
// how much is the preparation's and the layout's: every picture prepared as the reader prepares
// it, its lines found and read by one model (the reader's first reading), each found line lined
// up with the true line it reads best as, and its errors counted twice: as read, and with each
// letter allowed to be any of the engine's other readings of it (its choices). What is left then
// no rule choosing among the engine's readings can mend: the model's own misreading.
//
//   scanvo-bench-ocr-model-limit --set DIR [--model NAME] [--tessdata DIR] [--show]
//
// --model is the model of the first reading (default the reader's, fas); --tessdata its folder.
#include "eval/char_error_rate.h"
#include "ocr/model_engine.h"
#include "ocr/page_reader.h"
#include "ocr/pix_ptr.h"
#include "ocr/utf8.h"
#include "ocr_pages.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

using scanvo::ocr::ModelEngine;
using scanvo::ocr::PixPtr;
using scanvo::ocr::ReaderOptions;
using scanvo::ocr::RecognisedLine;
using scanvo::ocr::bench::TestPage;
namespace eval = scanvo::ocr::eval;

namespace {

// One character of a reading, made comparable, with the engine's other readings of it.
struct ReadChar {
    char32_t c;
    std::set<char32_t> others;
};

std::u32string comparableChar(char32_t c) {
    return eval::comparable(scanvo::ocr::encodeUtf8(std::u32string(1, c)));
}

std::vector<ReadChar> readChars(const RecognisedLine& line) {
    std::vector<ReadChar> chars;
    for (const auto& word : line.words) {
        if (!chars.empty())
            chars.push_back({U' ', {}});
        const std::u32string text = scanvo::ocr::decodeUtf8(word.text);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::u32string own = comparableChar(text[i]);
            std::set<char32_t> others;
            if (own.size() == 1 && word.choices.size() == text.size()) {
                for (const std::u32string& other : word.choices[i]) {
                    if (other.size() != 1)
                        continue;
                    const std::u32string made = comparableChar(other[0]);
                    if (made.size() == 1)
                        others.insert(made[0]);
                }
            }
            for (char32_t c : own)
                chars.push_back({c, own.size() == 1 ? others : std::set<char32_t>{}});
        }
    }
    return chars;
}

// Edits from `read` to `truth`; with `choices`, a letter read as one of the engine's other
// readings of it costs nothing.
std::size_t distance(const std::u32string& truth, const std::vector<ReadChar>& read, bool choices) {
    std::vector<std::size_t> previous(read.size() + 1);
    std::vector<std::size_t> current(read.size() + 1);
    for (std::size_t j = 0; j <= read.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= truth.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= read.size(); ++j) {
            const ReadChar& r = read[j - 1];
            const bool same = r.c == truth[i - 1] || (choices && r.others.count(truth[i - 1]) > 0);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[read.size()];
}

std::u32string plain(const std::vector<ReadChar>& read) {
    std::u32string text;
    for (const ReadChar& r : read)
        text += r.c;
    return text;
}

struct Counts {
    std::size_t truth = 0;    // characters of the true text
    std::size_t asRead = 0;   // edits in the lines found
    std::size_t modelOwn = 0; // the same, with the engine's other readings allowed
    std::size_t missed = 0;   // characters of true lines no found line reads as
    std::size_t extra = 0;    // characters of found lines that read as no true line
    std::size_t lines = 0;    // true lines
    std::size_t missedLines = 0;
};

double percent(std::size_t edits, std::size_t of) {
    return of == 0 ? 0.0 : 100.0 * double(edits) / double(of);
}

bool isPersianLine(const std::u32string& line) {
    return std::any_of(line.begin(), line.end(), scanvo::ocr::isArabicScriptLetter);
}

// The lines of a reading against the page's true Persian lines: each true line with the read
// line it reads best as, the closest pairs first; a pair with more edits than half the true
// line is no match (a line lost, or two run together). English lines, which a Persian model
// cannot read and the reader reads with the Latin model, are left out, and so are read lines
// without Persian letters.
void countLines(const TestPage& page, const std::vector<std::vector<ReadChar>>& read, Counts& counts,
                bool show) {
    std::vector<std::u32string> truths;
    std::istringstream lines(page.truth);
    for (std::string line; std::getline(lines, line);) {
        std::u32string made = eval::comparable(line);
        if (isPersianLine(made))
            truths.push_back(std::move(made));
    }
    struct Pair {
        double rate;
        std::size_t truth, found, edits;
    };
    std::vector<Pair> pairs;
    for (std::size_t t = 0; t < truths.size(); ++t) {
        for (std::size_t f = 0; f < read.size(); ++f) {
            const std::size_t edits = eval::editDistance(truths[t], plain(read[f]));
            pairs.push_back({double(edits) / double(truths[t].size()), t, f, edits});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.rate < b.rate; });
    std::vector<bool> truthUsed(truths.size());
    std::vector<bool> foundUsed(read.size());
    for (const Pair& pair : pairs) {
        if (pair.rate > 0.5 || truthUsed[pair.truth] || foundUsed[pair.found])
            continue;
        truthUsed[pair.truth] = foundUsed[pair.found] = true;
        counts.asRead += pair.edits;
        const std::size_t own = distance(truths[pair.truth], read[pair.found], true);
        counts.modelOwn += own;
        if (show && pair.edits > 0) {
            std::printf("%s: %zu edits, %zu with choices\n  truth %s\n  read  %s\n", page.name.c_str(),
                        pair.edits, own, scanvo::ocr::encodeUtf8(truths[pair.truth]).c_str(),
                        scanvo::ocr::encodeUtf8(plain(read[pair.found])).c_str());
        }
    }
    for (std::size_t t = 0; t < truths.size(); ++t) {
        counts.truth += truths[t].size();
        ++counts.lines;
        if (!truthUsed[t]) {
            counts.missed += truths[t].size();
            ++counts.missedLines;
            if (show)
                std::printf("%s: line not found: %s\n", page.name.c_str(),
                            scanvo::ocr::encodeUtf8(truths[t]).c_str());
        }
    }
    for (std::size_t f = 0; f < read.size(); ++f) {
        if (!foundUsed[f] && isPersianLine(plain(read[f])))
            counts.extra += read[f].size();
    }
}

// The model's first reading of the page as the reader prepares it, line by line.
std::vector<std::vector<ReadChar>> firstReading(const TestPage& page, ModelEngine& engine,
                                                const scanvo::ocr::PagePreparer& preparer) {
    PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(page.bytes.data()), page.bytes.size()));
    const scanvo::ocr::PreparedPage prepared = preparer.prepare(pix.get());
    engine.setPage(prepared.pix.get());
    std::vector<std::vector<ReadChar>> found;
    for (const RecognisedLine& line : engine.readLines())
        found.push_back(readChars(line));
    engine.clear();
    return found;
}

// The reader's answer as lines, without the engine's other readings.
std::vector<std::vector<ReadChar>> answerLines(const std::string& text) {
    std::vector<std::vector<ReadChar>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<ReadChar> chars;
        for (char32_t c : eval::comparable(line))
            chars.push_back({c, {}});
        if (!chars.empty())
            lines.push_back(std::move(chars));
    }
    return lines;
}

void add(Counts& total, const Counts& c) {
    total.truth += c.truth;
    total.asRead += c.asRead;
    total.modelOwn += c.modelOwn;
    total.missed += c.missed;
    total.extra += c.extra;
    total.lines += c.lines;
    total.missedLines += c.missedLines;
}

} // namespace

int main(int argc, char** argv) {
    std::string setDir;
    ReaderOptions options;
    bool show = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--set" && i + 1 < argc)
            setDir = argv[++i];
        else if (arg == "--model" && i + 1 < argc)
            options.primaryModel = argv[++i];
        else if (arg == "--tessdata" && i + 1 < argc)
            options.tessdataDir = argv[++i];
        else if (arg == "--show")
            show = true;
        else {
            std::fprintf(stderr, "usage: %s --set DIR [--model NAME] [--tessdata DIR] [--show]\n", argv[0]);
            return 2;
        }
    }
    const std::vector<TestPage> pages = scanvo::ocr::bench::loadSet(setDir);
    if (pages.empty()) {
        std::fprintf(stderr, "no pictures in %s\n", setDir.c_str());
        return 1;
    }
    ModelEngine engine(options.primaryModel, options.tessdataDir);
    if (!engine.ready()) {
        std::fprintf(stderr, "the model %s could not be loaded\n", options.primaryModel.c_str());
        return 1;
    }
    engine.keepChoices(options.engineChoiceIterations);
    const scanvo::ocr::PagePreparer preparer(options.preparation);
    scanvo::ocr::PageReader reader(options);

    std::map<std::string, Counts> firstByKind;
    std::map<std::string, Counts> readerByKind;
    for (const TestPage& page : pages) {
        Counts first;
        countLines(page, firstReading(page, engine, preparer), first, show);
        add(firstByKind[page.kind], first);
        add(firstByKind["all"], first);
        const std::string text =
            reader.ready()
                ? reader.read(reinterpret_cast<const unsigned char*>(page.bytes.data()), page.bytes.size())
                      .text
                : std::string();
        Counts answer;
        countLines(page, answerLines(text), answer, false);
        add(readerByKind[page.kind], answer);
        add(readerByKind["all"], answer);
    }
    std::printf("%zu pictures from %s, first reading with %s; the Persian lines only (English lines "
                "left out); errors per character of their true text\n\n",
                pages.size(), setDir.c_str(), options.primaryModel.c_str());
    std::printf("| kind | the reader: in lines found | lines not found | first reading: in lines "
                "found, as read | with any of the engine's readings of a letter | lines not found | "
                "found lines that are no line | true lines not found (first reading, reader) "
                "|\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const char* kind : {"page", "photograph", "screen", "mixed", "all"}) {
        if (!firstByKind.count(kind))
            continue;
        const Counts& r = readerByKind[kind];
        const Counts& c = firstByKind[kind];
        std::printf("| %s | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %zu, %zu of %zu |\n",
                    kind, percent(r.asRead, r.truth), percent(r.missed, r.truth), percent(c.asRead, c.truth),
                    percent(c.modelOwn, c.truth), percent(c.missed, c.truth), percent(c.extra, c.truth),
                    c.missedLines, r.missedLines, c.lines);
    }
    return 0;
}
