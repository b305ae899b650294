// The character error rate of the committed test pages: the `tesseract` command line and the
// gateway's reader on the same pages, in one run, the reader before and after each step of its
// pipeline, beside every fixed combination of model and scale.
//
//   scanvo-bench-ocr-accuracy [--pages DIR | --set DIR] [--jobs N] [--only TEXT] [--options JSON] [--show]
//
// --pages reads a folder of committed pages (default tests/fixtures/ocr); --set an evaluation set
// made by scripts/make-ocr-set (its measure/ or learn/ folder). --only keeps the rows whose label
// holds TEXT. --options reads the pages once with the reader's defaults changed by JSON (the "ocr"
// keys of the gateway's configuration), for trying a setting; --show prints what was read.
#include "eval/char_error_rate.h"
#include "ocr/page_reader.h"
#include "ocr/pix_ptr.h"
#include "ocr_pages.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

using scanvo::ocr::PageReader;
using scanvo::ocr::PixPtr;
using scanvo::ocr::ReaderOptions;
using scanvo::ocr::bench::TestPage;
namespace eval = scanvo::ocr::eval;
namespace fs = std::filesystem;

namespace {

struct Row {
    std::string label;
    std::function<std::vector<std::string>(const std::vector<TestPage>&)> readAll;
    std::vector<std::string> texts;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Runs the command-line program on a picture file; its text, or empty when it failed.
std::string runCli(const std::string& picture, const std::string& model, const fs::path& work) {
    static std::atomic<int> counter{0};
    const fs::path outBase = work / ("cli-" + std::to_string(counter++));
    std::vector<std::string> args = {"tesseract", picture, outBase.string(), "-l", model};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // One thread, as the gateway's workers run.
    std::vector<std::string> env = {"OMP_THREAD_LIMIT=1"};
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).rfind("OMP_THREAD_LIMIT=", 0) != 0)
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "tesseract", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const fs::path outFile = outBase.string() + ".txt";
    std::string text = readFile(outFile);
    fs::remove(outFile);
    return text;
}

// The page scaled by `percent`, written where the command line can read it.
std::string scaledCopy(const TestPage& page, int percent, const fs::path& work) {
    if (percent == 100)
        return page.path;
    const fs::path out = work / (page.name + "-" + std::to_string(percent) + ".png");
    if (fs::exists(out))
        return out.string();
    PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(page.bytes.data()), page.bytes.size()));
    const float factor = static_cast<float>(percent) / 100.0f;
    PixPtr scaled(pixScale(pix.get(), factor, factor));
    pixWrite(out.string().c_str(), scaled.get(), IFF_PNG);
    return out.string();
}

std::vector<std::string> readWith(const ReaderOptions& options, const std::vector<TestPage>& pages) {
    PageReader reader(options);
    std::vector<std::string> texts;
    for (const TestPage& page : pages) {
        if (!reader.ready()) {
            texts.emplace_back();
            continue;
        }
        texts.push_back(
            reader.read(reinterpret_cast<const unsigned char*>(page.bytes.data()), page.bytes.size()).text);
    }
    return texts;
}

Row gatewayRow(std::string label, ReaderOptions options) {
    return {std::move(label),
            [options](const std::vector<TestPage>& pages) { return readWith(options, pages); },
            {}};
}

Row cliRow(std::string label, std::string model, int percent, fs::path work) {
    return {std::move(label),
            [model, percent, work](const std::vector<TestPage>& pages) {
                std::vector<std::string> texts;
                for (const TestPage& page : pages)
                    texts.push_back(runCli(scaledCopy(page, percent, work), model, work));
                return texts;
            },
            {}};
}

void addPipelineRows(std::vector<Row>& rows) {
    ReaderOptions step = ReaderOptions::plain();
    // The floors and the bar of the first rules, lowered and raised by the last steps.
    step.minLineConfidence = 50;
    step.missedLineConfidence = 60;
    step.unsurePageConfidence = 75;
    step.evenFaintPages = false;
    step.latinRule.maxOneDigitWidth = 0;
    step.latinRule.loneLetters = false;
    step.latinRule.overLatinDigits = 101;
    step.latinRule.withinGaps = false;
    step.latinRule.rawLineRetry = false;
    step.latinRule.digitLines = false;
    step.latinRule.oneShape = false;
    step.latinRule.gluedDigits = false;
    step.latinRule.overWordShaped = 101;
    step.latinRule.callsAsWritten = false;
    step.latinRule.overGluedName = 101;
    step.latinRule.overCapitalsUnlikeDigits = 101;
    step.latinRule.capitalisedNames = false;
    step.persianLinesStayPersian = false;
    step.latinRule.namesAmongWords = false;
    step.latinRule.digitsBesideWord = -1;
    step.wholeSpellingOverParts = false;
    step.affixedWords = false;
    step.joinLinePieces = false;
    step.latinRule.namesOverMisreadLatin = false;
    step.lexiconAspellLanguage.clear();
    step.latinRule.edgeMarksInLineOrder = false;
    step.latinRule.capitalIAmongCapitals = false;
    step.latinRule.capitalIBeforeCapitals = false;
    step.latinRule.overAsciiNumber = 60;
    step.latinRule.endMarksFromPersian = false;
    step.leftAlignedLinesLeftToRight = false;
    step.markedHeh = false;
    step.otherModelChoices = false;
    step.otherModelHamza = false;
    step.lookAlikeLetters = false;
    step.preparation.minSkewDegrees = 2;
    step.preparation.minSkewConfidence = 3;
    step.preparation.fillTurnedCorners = false;
    step.voteLines = false;
    rows.push_back(gatewayRow("gateway, plain (fas+eng as given)", step));
    auto add = [&](const std::string& label, const std::function<void(ReaderOptions&)>& change) {
        change(step);
        rows.push_back(gatewayRow("  + " + label, step));
    };
    const ReaderOptions full;
    add("grey", [](ReaderOptions& o) { o.preparation.grey = true; });
    add("scale to the x-height", [](ReaderOptions& o) { o.preparation.scaleToTextSize = true; });
    add("deskew (2 to 5 degrees)", [](ReaderOptions& o) { o.preparation.deskew = true; });
    add("even light", [](ReaderOptions& o) { o.preparation.evenLight = true; });
    add("binarise", [](ReaderOptions& o) { o.preparation.binarise = true; });
    add("words in reading order", [](ReaderOptions& o) { o.logicalLineOrder = true; });
    add("first reading with " + full.primaryModel,
        [&](ReaderOptions& o) { o.primaryModel = full.primaryModel; });
    add("missed lines read alone", [](ReaderOptions& o) { o.recoverMissedLines = true; });
    add("second reading of unsure lines and words", [](ReaderOptions& o) {
        o.secondReading = true;
        o.latinRuns = false;
    });
    add("Latin runs read with eng", [](ReaderOptions& o) { o.latinRuns = true; });
    add("unsure pages prepared and read again", [](ReaderOptions& o) { o.retryUnsurePages = true; });
    add("no bidi controls", [](ReaderOptions& o) { o.cleanup.removeBidiControls = true; });
    add("Persian letters", [](ReaderOptions& o) { o.cleanup.persianLetters = true; });
    add("Persian digits", [](ReaderOptions& o) { o.cleanup.persianDigits = true; });
    add("heh with hamza", [](ReaderOptions& o) { o.cleanup.hehWithHamza = true; });
    add("Persian punctuation", [](ReaderOptions& o) { o.cleanup.persianPunctuation = true; });
    add("word list for misread dots", [](ReaderOptions& o) {
        o.lexicon = true;
        o.engineChoices = false;
    });
    add("word list among the engine's readings", [](ReaderOptions& o) { o.engineChoices = true; });
    add("word list: a final feh as heh with hamza", [](ReaderOptions& o) { o.markedHeh = true; });
    add("unsure lines kept (floor 20, not 50 and 60)", [&](ReaderOptions& o) {
        o.minLineConfidence = full.minLineConfidence;
        o.missedLineConfidence = full.missedLineConfidence;
    });
    add("pages under 80, not 75, read again",
        [&](ReaderOptions& o) { o.unsurePageConfidence = full.unsurePageConfidence; });
    add("faint pages read again with the light evened", [](ReaderOptions& o) { o.evenFaintPages = true; });
    add("one-digit words judged by their width",
        [&](ReaderOptions& o) { o.latinRule.maxOneDigitWidth = full.latinRule.maxOneDigitWidth; });
    add("lone Latin letters unlike the digit read", [](ReaderOptions& o) { o.latinRule.loneLetters = true; });
    add("runs of digits of both kinds read by eng at any confidence",
        [&](ReaderOptions& o) { o.latinRule.overLatinDigits = full.latinRule.overLatinDigits; });
    add("Persian numbers as written", [](ReaderOptions& o) { o.cleanup.persianNumberOrder = true; });
    add("a period standing as high as a comma read as one",
        [](ReaderOptions& o) { o.cleanup.persianCommaByHeight = true; });
    add("tilts from 1.5 degrees, sure from 1, not 2 and 3", [&](ReaderOptions& o) {
        o.preparation.minSkewDegrees = full.preparation.minSkewDegrees;
        o.preparation.minSkewConfidence = full.preparation.minSkewConfidence;
    });
    add("Latin runs read within the gaps to their neighbours",
        [](ReaderOptions& o) { o.latinRule.withinGaps = true; });
    add("a run eng finds no letters in read again as a line as it stands",
        [](ReaderOptions& o) { o.latinRule.rawLineRetry = true; });
    add("lines of digits of both kinds and no Persian letter read again",
        [](ReaderOptions& o) { o.latinRule.digitLines = true; });
    add("one Latin shape over several digits", [](ReaderOptions& o) { o.latinRule.oneShape = true; });
    add("Persian digits glued to Persian letters read as Latin",
        [](ReaderOptions& o) { o.latinRule.gluedDigits = true; });
    add("word list: the other models' readings of undecided words",
        [](ReaderOptions& o) { o.otherModelChoices = true; });
    add("the hamza of a final heh where another model reads it",
        [](ReaderOptions& o) { o.otherModelHamza = true; });
    add("word list: a letter of another shape the engine confuses",
        [](ReaderOptions& o) { o.lookAlikeLetters = true; });
    add("names eng reads where no Persian number fits, from 0",
        [&](ReaderOptions& o) { o.latinRule.overWordShaped = full.latinRule.overWordShaped; });
    add("calls read as \"()name\" written \"name()\"",
        [](ReaderOptions& o) { o.latinRule.callsAsWritten = true; });
    add("corners of a turn painted as the background",
        [](ReaderOptions& o) { o.preparation.fillTurnedCorners = true; });
    add("photographs under 90 read in grey at three scales, each line voted on",
        [](ReaderOptions& o) { o.voteLines = true; });
    add("names glued to Persian letters read alone, from 30",
        [&](ReaderOptions& o) { o.latinRule.overGluedName = full.latinRule.overGluedName; });
    add("capitals unlike any Persian digit over Persian numbers, from 40", [&](ReaderOptions& o) {
        o.latinRule.overCapitalsUnlikeDigits = full.latinRule.overCapitalsUnlikeDigits;
    });
    add("capitalised words as names", [](ReaderOptions& o) { o.latinRule.capitalisedNames = true; });
    add("lines of Persian letters read again by Persian-script models only",
        [](ReaderOptions& o) { o.persianLinesStayPersian = true; });
    add("the one name among eng's words over digits where no number fits",
        [](ReaderOptions& o) { o.latinRule.namesAmongWords = true; });
    add("digits as close to a misread Latin word as its letters part of its run",
        [&](ReaderOptions& o) { o.latinRule.digitsBesideWord = full.latinRule.digitsBesideWord; });
    add("word list: a word known by parts only takes the spelling known whole",
        [](ReaderOptions& o) { o.wholeSpellingOverParts = true; });
    add("marks beside a Latin run put in the line's order",
        [](ReaderOptions& o) { o.latinRule.edgeMarksInLineOrder = true; });
    add("a small l among capitals read by eng as I",
        [](ReaderOptions& o) { o.latinRule.capitalIAmongCapitals = true; });
    add("the marks ending a one-word run's Persian reading kept",
        [](ReaderOptions& o) { o.latinRule.endMarksFromPersian = true; });
    add("lines starting with a Latin word at the left edge of right-aligned ones read left to right",
        [](ReaderOptions& o) { o.leftAlignedLinesLeftToRight = true; });
    add("word list: stems before a final yeh and after the noon of a negative verb",
        [](ReaderOptions& o) { o.affixedWords = true; });
    add("lines the layout cut out of one line read again as one",
        [](ReaderOptions& o) { o.joinLinePieces = true; });
    add("names eng reads over misread Latin words, from 0",
        [](ReaderOptions& o) { o.latinRule.namesOverMisreadLatin = true; });
    add("word list: aspell-fa's words as well",
        [&](ReaderOptions& o) { o.lexiconAspellLanguage = full.lexiconAspellLanguage; });
    add("a one or small l before a name's capitals read by eng as I",
        [](ReaderOptions& o) { o.latinRule.capitalIBeforeCapitals = true; });
    add("eng's letters over ASCII digits from 40, not 60 (= the defaults)",
        [&](ReaderOptions& o) { o.latinRule.overAsciiNumber = full.latinRule.overAsciiNumber; });

    auto variant = [&](const std::string& label, const std::function<void(ReaderOptions&)>& change) {
        ReaderOptions options;
        change(options);
        rows.push_back(gatewayRow("defaults " + label, options));
    };
    variant("without grey", [](ReaderOptions& o) { o.preparation.grey = false; });
    variant("without scaling", [](ReaderOptions& o) { o.preparation.scaleToTextSize = false; });
    variant("without deskew", [](ReaderOptions& o) { o.preparation.deskew = false; });
    variant("with deskew of any tilt", [](ReaderOptions& o) { o.preparation.minSkewDegrees = 0.1; });
    variant("with tilts from 1 degree", [](ReaderOptions& o) { o.preparation.minSkewDegrees = 1; });
    variant("with tilts sure from 3", [](ReaderOptions& o) { o.preparation.minSkewConfidence = 3; });
    variant("with white corners of a turn",
            [](ReaderOptions& o) { o.preparation.fillTurnedCorners = false; });
    variant("without lines voted on", [](ReaderOptions& o) { o.voteLines = false; });
    variant("with lines voted on at five scales", [](ReaderOptions& o) {
        o.voteScales = {1.0, 1.12, 1.25, 0.8, 0.9};
    });
    variant("without even light", [](ReaderOptions& o) { o.preparation.evenLight = false; });
    variant("without binarise", [](ReaderOptions& o) { o.preparation.binarise = false; });
    variant("without reading order", [](ReaderOptions& o) { o.logicalLineOrder = false; });
    variant("without missed lines", [](ReaderOptions& o) { o.recoverMissedLines = false; });
    variant("without second reading", [](ReaderOptions& o) { o.secondReading = false; });
    variant("without Latin runs", [](ReaderOptions& o) { o.latinRuns = false; });
    variant("without reading unsure pages again", [](ReaderOptions& o) { o.retryUnsurePages = false; });
    variant("without faint pages evened", [](ReaderOptions& o) { o.evenFaintPages = false; });
    variant("with lines kept from 50 (missed ones 60)", [](ReaderOptions& o) {
        o.minLineConfidence = 50;
        o.missedLineConfidence = 60;
    });
    variant("with first reading fas+eng", [](ReaderOptions& o) { o.primaryModel = "fas+eng"; });
    variant("without Persian letters", [](ReaderOptions& o) { o.cleanup.persianLetters = false; });
    variant("without Persian digits", [](ReaderOptions& o) { o.cleanup.persianDigits = false; });
    variant("without heh with hamza", [](ReaderOptions& o) { o.cleanup.hehWithHamza = false; });
    variant("without Persian punctuation", [](ReaderOptions& o) { o.cleanup.persianPunctuation = false; });
    variant("without one-digit words judged by width",
            [](ReaderOptions& o) { o.latinRule.maxOneDigitWidth = 0; });
    variant("with runs of digits of both kinds at the bar of 65",
            [](ReaderOptions& o) { o.latinRule.overLatinDigits = 101; });
    variant("without lone Latin letters", [](ReaderOptions& o) { o.latinRule.loneLetters = false; });
    variant("without Latin runs kept within their gaps",
            [](ReaderOptions& o) { o.latinRule.withinGaps = false; });
    variant("without runs read again as lines as they stand",
            [](ReaderOptions& o) { o.latinRule.rawLineRetry = false; });
    variant("without lines of digits of both kinds read again",
            [](ReaderOptions& o) { o.latinRule.digitLines = false; });
    variant("without one Latin shape over several digits",
            [](ReaderOptions& o) { o.latinRule.oneShape = false; });
    variant("without Persian digits glued to letters read as Latin",
            [](ReaderOptions& o) { o.latinRule.gluedDigits = false; });
    variant("without names read where no Persian number fits",
            [](ReaderOptions& o) { o.latinRule.overWordShaped = 101; });
    variant("with names where no Persian number fits from 30",
            [](ReaderOptions& o) { o.latinRule.overWordShaped = 30; });
    variant("with names where no Persian number fits from 60",
            [](ReaderOptions& o) { o.latinRule.overWordShaped = 60; });
    variant("without names glued to Persian letters read alone",
            [](ReaderOptions& o) { o.latinRule.overGluedName = 101; });
    variant("without capitals unlike Persian digits from 40",
            [](ReaderOptions& o) { o.latinRule.overCapitalsUnlikeDigits = 101; });
    variant("without capitalised words as names",
            [](ReaderOptions& o) { o.latinRule.capitalisedNames = false; });
    variant("without the one name among eng's words",
            [](ReaderOptions& o) { o.latinRule.namesAmongWords = false; });
    variant("without digits beside a misread Latin word in its run",
            [](ReaderOptions& o) { o.latinRule.digitsBesideWord = -1; });
    variant("with digits beside a misread Latin word within 0.3 of its height",
            [](ReaderOptions& o) { o.latinRule.digitsBesideWord = 0.3; });
    variant("with lines of Persian letters that look Latin read again by eng",
            [](ReaderOptions& o) { o.persianLinesStayPersian = false; });
    variant("without calls written as names", [](ReaderOptions& o) { o.latinRule.callsAsWritten = false; });
    variant("without commas told by height",
            [](ReaderOptions& o) { o.cleanup.persianCommaByHeight = false; });
    variant("without Persian numbers as written",
            [](ReaderOptions& o) { o.cleanup.persianNumberOrder = false; });
    variant("without the word list", [](ReaderOptions& o) { o.lexicon = false; });
    variant("without the engine's readings", [](ReaderOptions& o) { o.engineChoices = false; });
    variant("with the engine's own 5 passes for its readings",
            [](ReaderOptions& o) { o.engineChoiceIterations = 5; });
    variant("without a final feh as heh with hamza", [](ReaderOptions& o) { o.markedHeh = false; });
    variant("without the other models' readings", [](ReaderOptions& o) { o.otherModelChoices = false; });
    variant("without the other models' hamza", [](ReaderOptions& o) { o.otherModelHamza = false; });
    variant("without look-alike letters", [](ReaderOptions& o) { o.lookAlikeLetters = false; });
    variant("without the spelling known whole over parts",
            [](ReaderOptions& o) { o.wholeSpellingOverParts = false; });
    variant("without stems known before yeh and after noon",
            [](ReaderOptions& o) { o.affixedWords = false; });
    variant("without aspell-fa's words", [](ReaderOptions& o) { o.lexiconAspellLanguage.clear(); });
    variant("without names over misread Latin words",
            [](ReaderOptions& o) { o.latinRule.namesOverMisreadLatin = false; });
    variant("without line pieces read again as one line", [](ReaderOptions& o) { o.joinLinePieces = false; });
    variant("without marks beside a Latin run in the line's order",
            [](ReaderOptions& o) { o.latinRule.edgeMarksInLineOrder = false; });
    variant("without a small l among capitals as I",
            [](ReaderOptions& o) { o.latinRule.capitalIAmongCapitals = false; });
    variant("without a one or small l before capitals as I",
            [](ReaderOptions& o) { o.latinRule.capitalIBeforeCapitals = false; });
    variant("without the marks ending a run's Persian reading",
            [](ReaderOptions& o) { o.latinRule.endMarksFromPersian = false; });
    variant("without left-aligned lines read left to right",
            [](ReaderOptions& o) { o.leftAlignedLinesLeftToRight = false; });
    variant("with ZWNJ after mi/nemi", [](ReaderOptions& o) { o.cleanup.zwnjAfterVerbPrefix = true; });
    variant("with ZWNJ before ha", [](ReaderOptions& o) { o.cleanup.zwnjBeforePluralSuffix = true; });
}

// Every row reads the pages in parts where there are fewer rows than jobs (one row of
// --options), each part with a reader of its own, so that every job has pages to read.
void runRows(std::vector<Row>& rows, const std::vector<TestPage>& pages, unsigned jobs) {
    const std::size_t parts =
        rows.empty() ? 1
                     : std::clamp<std::size_t>(jobs / rows.size(), 1, std::max<std::size_t>(1, pages.size()));
    std::vector<std::vector<TestPage>> partPages(parts);
    for (std::size_t p = 0; p < pages.size(); ++p)
        partPages[p * parts / pages.size()].push_back(pages[p]);
    std::vector<std::vector<std::vector<std::string>>> read(rows.size(),
                                                            std::vector<std::vector<std::string>>(parts));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < rows.size() * parts; i = next++)
                read[i / parts][i % parts] = rows[i / parts].readAll(partPages[i % parts]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::vector<std::string>& texts : read[r])
            rows[r].texts.insert(rows[r].texts.end(), texts.begin(), texts.end());
    }
}

std::vector<std::string> kindsOf(const std::vector<TestPage>& pages) {
    std::vector<std::string> kinds;
    for (const char* kind : {"page", "photograph", "screen", "mixed"}) {
        if (std::any_of(pages.begin(), pages.end(), [&](const TestPage& page) { return page.kind == kind; }))
            kinds.emplace_back(kind);
    }
    return kinds;
}

double percent(const eval::ErrorCount& count) {
    return count.truthLength == 0 ? 0.0 : 100.0 * double(count.edits) / double(count.truthLength);
}

void add(eval::ErrorCount& total, const eval::ErrorCount& count) {
    total.edits += count.edits;
    total.truthLength += count.truthLength;
}

// The digits of each word that has any, as ASCII digits: "۱۲" and "12" are the same number.
std::vector<std::string> numbersOf(const std::string& utf8) {
    std::vector<std::string> numbers;
    std::istringstream words(utf8);
    for (std::string word; words >> word;) {
        std::string digits;
        for (char32_t c : eval::comparable(word)) {
            if (c >= U'0' && c <= U'9')
                digits += static_cast<char>(c);
            else if (c >= 0x06F0 && c <= 0x06F9)
                digits += static_cast<char>('0' + (c - 0x06F0));
        }
        if (!digits.empty())
            numbers.push_back(digits);
    }
    return numbers;
}

// Numbers in a reading that the picture does not hold: what a Latin word read as digits
// ("TIFF" as "۱۱۴۴") leaves behind, and a misread digit too.
std::size_t inventedNumbers(const std::string& truth, const std::string& reading) {
    const std::vector<std::string> real = numbersOf(truth);
    std::size_t invented = 0;
    for (const std::string& number : numbersOf(reading)) {
        if (std::find(real.begin(), real.end(), number) == real.end())
            ++invented;
    }
    return invented;
}

// One column per kind of picture: the errors of all its pictures over all their characters.
void printTable(const std::vector<Row>& rows, const std::vector<TestPage>& pages, bool show) {
    const std::vector<std::string> kinds = kindsOf(pages);
    std::printf("| reading |");
    for (const std::string& kind : kinds)
        std::printf(" %s |", kind.c_str());
    std::printf(" total | total, U+200C counted | numbers not in the picture |\n|---|");
    for (std::size_t i = 0; i < kinds.size() + 3; ++i)
        std::printf("---:|");
    std::printf("\n");
    for (const Row& row : rows) {
        std::printf("| %s |", row.label.c_str());
        eval::ErrorCount total;
        eval::ErrorCount totalZwnj;
        std::size_t invented = 0;
        for (std::size_t p = 0; p < pages.size(); ++p)
            invented += inventedNumbers(pages[p].truth, row.texts[p]);
        for (const std::string& kind : kinds) {
            eval::ErrorCount ofKind;
            for (std::size_t p = 0; p < pages.size(); ++p) {
                if (pages[p].kind != kind)
                    continue;
                const eval::ErrorCount count = eval::countErrors(pages[p].truth, row.texts[p]);
                add(ofKind, count);
                add(total, count);
                add(totalZwnj, eval::countErrors(pages[p].truth, row.texts[p], true));
            }
            std::printf(" %.2f %% |", percent(ofKind));
        }
        std::printf(" %.2f %% | %.2f %% | %zu |\n", percent(total), percent(totalZwnj), invented);
    }
    if (!show)
        return;
    for (const Row& row : rows) {
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::printf("\n== %s / %s (%.1f %%)\n%s\n", row.label.c_str(), pages[p].name.c_str(),
                        percent(eval::countErrors(pages[p].truth, row.texts[p])), row.texts[p].c_str());
        }
    }
}

// What the preparation measured and did to each picture.
void printPreparation(const std::vector<TestPage>& pages) {
    const scanvo::ocr::PagePreparer preparer{scanvo::ocr::PreparationSteps{}};
    for (const TestPage& page : pages) {
        PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(page.bytes.data()), page.bytes.size()));
        const scanvo::ocr::PreparedPage prepared = preparer.prepare(pix.get());
        std::printf("%s: x-height %.1f, scale %.2f, tilt %.2f, light evened %d\n", page.name.c_str(),
                    prepared.xHeight, prepared.scale, prepared.skewDegrees, prepared.lightEvened ? 1 : 0);
    }
}

// What was read: pictures and lines of each kind, the typefaces and sizes.
void printSetSize(const std::vector<TestPage>& pages, const std::string& folder) {
    std::size_t lines = 0;
    for (const TestPage& page : pages)
        lines += static_cast<std::size_t>(std::count(page.truth.begin(), page.truth.end(), '\n'));
    std::printf("%zu pictures, %zu lines, from %s\n", pages.size(), lines, folder.c_str());
    for (const std::string& kind : kindsOf(pages)) {
        std::size_t pictures = 0;
        std::size_t kindLines = 0;
        for (const TestPage& page : pages) {
            if (page.kind == kind) {
                ++pictures;
                kindLines += static_cast<std::size_t>(std::count(page.truth.begin(), page.truth.end(), '\n'));
            }
        }
        std::printf("  %s: %zu pictures, %zu lines\n", kind.c_str(), pictures, kindLines);
    }
    std::set<std::string> typefaces;
    std::set<int> sizes;
    for (const TestPage& page : pages) {
        if (!page.typeface.empty())
            typefaces.insert(page.typeface);
        if (page.pixelSize > 0)
            sizes.insert(page.pixelSize);
    }
    if (!typefaces.empty()) {
        std::printf("  %zu typefaces:", typefaces.size());
        for (const std::string& typeface : typefaces)
            std::printf(" %s;", typeface.c_str());
        std::printf(" sizes %d-%d px\n", *sizes.begin(), *sizes.rbegin());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string pagesDir = SCANVO_OCR_PAGES_DIR;
    unsigned jobs = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::string optionsJson;
    std::string setDir;
    std::string only;
    bool show = false;
    bool preparation = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--pages" && i + 1 < argc)
            pagesDir = argv[++i];
        else if (arg == "--set" && i + 1 < argc)
            setDir = argv[++i];
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (arg == "--options" && i + 1 < argc)
            optionsJson = argv[++i];
        else if (arg == "--show")
            show = true;
        else if (arg == "--preparation")
            preparation = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--pages DIR | --set DIR] [--jobs N] [--only TEXT] [--options JSON] "
                         "[--show] [--preparation]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::string folder = setDir.empty() ? pagesDir : setDir;
    const std::vector<TestPage> pages =
        setDir.empty() ? scanvo::ocr::bench::loadPages(pagesDir) : scanvo::ocr::bench::loadSet(setDir);
    if (pages.empty()) {
        std::fprintf(stderr, "no test pages in %s\n", folder.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("scanvo-bench-ocr-" + std::to_string(getpid()));
    fs::create_directories(work);

    std::vector<Row> rows;
    if (!optionsJson.empty()) {
        rows.push_back(gatewayRow("gateway with " + optionsJson,
                                  ReaderOptions::fromJson(nlohmann::json::parse(optionsJson))));
    } else {
        rows.push_back(cliRow("tesseract CLI, fas+eng, as given", "fas+eng", 100, work));
        addPipelineRows(rows);
        for (const char* model : {"fas", "Arabic", "fas+eng", "fas+Arabic"}) {
            for (int percent : {100, 200, 300})
                rows.push_back(
                    cliRow(std::string("fixed: CLI ") + model + " at " + std::to_string(percent) + " %",
                           model, percent, work));
        }
        // A plain reading at the scale of the text's x-height: what the photograph path must beat.
        for (const char* model : {"fas", "fas+eng"}) {
            ReaderOptions options = ReaderOptions::plain();
            options.primaryModel = model;
            options.preparation.grey = true;
            options.preparation.scaleToTextSize = true;
            rows.push_back(
                gatewayRow(std::string("fixed: plain ") + model + " at the x-height scale", options));
        }
        // The same fixed choices inside the gateway: every other step on, but one model for every
        // line and one scale for every page.
        for (const char* model : {"fas", "Arabic", "fas+eng", "fas+Arabic"}) {
            for (int percent : {100, 200, 300}) {
                ReaderOptions options;
                options.primaryModel = model;
                options.secondReading = false;
                options.preparation.fixedScalePercent = percent;
                rows.push_back(gatewayRow(std::string("fixed: gateway, ") + model + " at " +
                                              std::to_string(percent) + " %, no second reading",
                                          options));
            }
        }
    }
    if (!only.empty()) {
        std::erase_if(rows, [&](const Row& row) { return row.label.find(only) == std::string::npos; });
    }
    printSetSize(pages, folder);
    if (preparation) {
        printPreparation(pages);
        return 0;
    }
    runRows(rows, pages, jobs);
    printTable(rows, pages, show);
    fs::remove_all(work);
    return 0;
}
