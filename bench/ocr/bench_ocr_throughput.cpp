// The reader's throughput on the committed test pages, one worker thread: the plain reader
// (fas+eng as the engine gives it) and the full pipeline, in one run. Pages per second are
// the "items_per_second" column; the pipeline is to take at most three times the plain reader's
// time per page. SCANVO_OCR_SET=<folder> reads an evaluation set (scripts/make-ocr-set) instead;
// SCANVO_OCR_OPTIONS=<json> changes the full pipeline's defaults as the gateway's "ocr" section
// does, to time a variant.
#include "ocr/page_reader.h"
#include "ocr_pages.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

using scanvo::ocr::PageReader;
using scanvo::ocr::ReaderOptions;
using scanvo::ocr::bench::TestPage;

namespace {

const std::vector<TestPage>& pages() {
    static const std::vector<TestPage> loaded =
        std::getenv("SCANVO_OCR_SET") ? scanvo::ocr::bench::loadSet(std::getenv("SCANVO_OCR_SET"))
                                      : scanvo::ocr::bench::loadPages(SCANVO_OCR_PAGES_DIR);
    return loaded;
}

void readPages(benchmark::State& state, const ReaderOptions& options) {
    PageReader reader(options);
    if (!reader.ready() || pages().empty()) {
        state.SkipWithError(reader.ready() ? "no test pages" : reader.loadError().c_str());
        return;
    }
    std::size_t pagesRead = 0;
    for (auto _ : state) {
        for (const TestPage& page : pages()) {
            auto text =
                reader.read(reinterpret_cast<const unsigned char*>(page.bytes.data()), page.bytes.size());
            benchmark::DoNotOptimize(text);
            ++pagesRead;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(pagesRead));
}

void BM_PlainReader(benchmark::State& state) {
    readPages(state, ReaderOptions::plain());
}
void BM_FullPipeline(benchmark::State& state) {
    const char* changes = std::getenv("SCANVO_OCR_OPTIONS");
    readPages(state, changes ? ReaderOptions::fromJson(nlohmann::json::parse(changes)) : ReaderOptions{});
}

} // namespace

BENCHMARK(BM_PlainReader)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
BENCHMARK(BM_FullPipeline)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

BENCHMARK_MAIN();
