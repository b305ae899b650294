// Opening and listing the conversion store, adding a record and a compaction, for 1,000 and
// 10,000 records with realistic thumbnails (about 3 KB of Base64) and texts (about 2 KB),
// each beside the floor: reading the same file and parsing each line with Qt's JSON parser
// alone. Opening plus listing should stay within 1.5 times the floor; the summary at the end
// says whether it does (and the exit status is 1 when it does not).

#include "core/records/ocr_database.h"
#include "core/records/record_file.h"
#include "core/records/record_line_writer.h"
#include "platform/documents_folder.h"
#include "platform/platform_services.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

const QStringList kOrder{u"id"_s, u"text"_s, u"thumbnail"_s, u"createdAt"_s};

class BenchDocuments : public DocumentsFolder {
public:
    explicit BenchDocuments(QString path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override { return m_path; }

private:
    QString m_path;
};

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

QString folderFor(int records) {
    return workDir().filePath(u"n%1"_s.arg(records));
}

QJsonObject conversionRecord(QRandomGenerator& random, qint64 n) {
    QByteArray picture(2250, Qt::Uninitialized); // 3,000 characters of Base64
    for (char& c : picture)
        c = static_cast<char>(random.bounded(256));
    static const QStringList words{u"سلام"_s,    u"متن"_s,  u"تبدیل"_s, u"تصویر"_s, u"کتاب"_s,
                                   u"scanner"_s, u"page"_s, u"۱۴۰۳"_s,  u"2024"_s,  u"فارسی"_s};
    QString text;
    while (text.size() < 1100) // about 2 KB in UTF-8
        text += words.at(random.bounded(words.size())) + (random.bounded(12) == 0 ? u"\n"_s : u" "_s);
    const qint64 ms = 1718015709123 + n * 1000;
    return QJsonObject{
        {u"id"_s, ms},
        {u"text"_s, text},
        {u"thumbnail"_s, QString::fromLatin1(picture.toBase64())},
        {u"createdAt"_s, QDateTime::fromMSecsSinceEpoch(ms).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)}};
}

// The store file of `records` records, written once with the store's own writer, and the
// same records followed by enough updates that one more makes a compaction due.
struct Files {
    QByteArray plain;
    QByteArray nearlyDue;
};

const Files& filesFor(int records) {
    static std::map<int, Files> cache;
    auto it = cache.find(records);
    if (it != cache.end())
        return it->second;
    QRandomGenerator random(records);
    Files files;
    files.plain = RecordLineWriter::header();
    std::vector<QJsonObject> values;
    for (int n = 1; n <= records; ++n) {
        values.push_back(conversionRecord(random, n));
        files.plain += RecordLineWriter::valueLine(n, u"ocr"_s, values.back(), kOrder);
    }
    // Obsolete lines just at a fifth of all lines: the next change compacts.
    files.nearlyDue = files.plain;
    const qint64 updates = (records + 1) / 4;
    for (qint64 n = 0; n < updates; ++n) {
        const auto key = static_cast<int>(1 + n % records);
        QJsonObject v = values[static_cast<size_t>(key - 1)];
        v.insert(u"text"_s, v.value(u"text"_s).toString() + u"!"_s);
        files.nearlyDue += RecordLineWriter::valueLine(key, u"ocr"_s, v, kOrder);
    }
    return cache.emplace(records, std::move(files)).first->second;
}

void place(const QString& folder, const QByteArray& bytes) {
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(u"ocr.db"_s));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the benchmark's file");
}

template <typename T>
T wait(std::optional<T>& slot) {
    while (!slot)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    T value = std::move(*slot);
    slot.reset();
    return value;
}

// The benchmarks' platform services: the stores use the documents folder alone.
PlatformServices& benchPlatform() {
    static PlatformServices services;
    return services;
}

// A store of its own on `folder`'s file, opened.
std::unique_ptr<OcrDatabase> openDatabase(const QString& folder) {
    benchPlatform().setDocumentsFolder(std::make_shared<BenchDocuments>(folder));
    auto database = std::make_unique<OcrDatabase>(benchPlatform());
    QObject context;
    std::optional<Status<>> opened;
    database->init(&context, [&](Status<> s) { opened = s; });
    if (!wait(opened).ok())
        qFatal("the store did not open");
    return database;
}

void Floor(benchmark::State& state) {
    const auto records = static_cast<int>(state.range(0));
    const QString path = QDir(folderFor(records)).filePath(u"ocr.db"_s);
    place(folderFor(records), filesFor(records).plain);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read the benchmark's file");
        const QByteArray bytes = f.readAll();
        qsizetype parsed = 0;
        for (qsizetype pos = 0; pos < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', pos);
            if (end < 0)
                end = bytes.size();
            const QJsonDocument doc =
                QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + pos, end - pos));
            parsed += doc.isObject();
            pos = end + 1;
        }
        benchmark::DoNotOptimize(parsed);
    }
}

void OpenAndList(benchmark::State& state) {
    const auto records = static_cast<int>(state.range(0));
    place(folderFor(records), filesFor(records).plain);
    QObject context;
    for (auto _ : state) {
        const std::unique_ptr<OcrDatabase> database = openDatabase(folderFor(records));
        std::optional<Result<QList<QJsonObject>>> listed;
        database->getAllRecords(&context, [&](Result<QList<QJsonObject>> r) { listed.emplace(r); });
        const Result<QList<QJsonObject>> all = wait(listed);
        if (!all.ok() || all.value().size() != records)
            qFatal("the listing is wrong");
        benchmark::DoNotOptimize(all.value().constData());
    }
}

void InsertRecord(benchmark::State& state) {
    const auto records = static_cast<int>(state.range(0));
    place(folderFor(records), filesFor(records).plain);
    const std::unique_ptr<OcrDatabase> database = openDatabase(folderFor(records));
    QRandomGenerator random(7);
    const QJsonObject sample = conversionRecord(random, 0);
    const QString thumbnail = sample.value(u"thumbnail"_s).toString();
    const QString text = sample.value(u"text"_s).toString();
    QObject context;
    for (auto _ : state) {
        std::optional<Result<qint64>> inserted;
        database->insertRecord(thumbnail, text, &context, [&](Result<qint64> r) { inserted.emplace(r); });
        if (!wait(inserted).ok())
            qFatal("insertRecord failed");
    }
}

void Compaction(benchmark::State& state) {
    const auto records = static_cast<int>(state.range(0));
    const QString folder = folderFor(records);
    const QString path = QDir(folder).filePath(u"ocr.db"_s);
    for (auto _ : state) {
        state.PauseTiming();
        place(folder, filesFor(records).nearlyDue);
        RecordFile file(path, {{u"ocr"_s, kOrder}});
        if (!file.open().ok() || file.obsoleteCount() == 0)
            qFatal("the prepared file was compacted too early");
        state.ResumeTiming();
        // One more update: it is appended, and the compaction it makes due runs.
        const Result<int> updated = file.update(u"ocr"_s, RecordFilter{u"id"_s, qint64(1718015709123 + 1000)},
                                                {{u"text"_s, u"changed"_s}});
        if (!updated.ok() || file.obsoleteCount() != 0)
            qFatal("no compaction happened");
    }
}

// Collects the mean real time of each benchmark (in milliseconds) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double ms = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            times[run.benchmark_name()] = ms;
        }
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(Floor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(InsertRecord)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Compaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool withinGoal = true;
    std::printf("\n%-8s %12s %16s %16s %16s\n", "records", "floor ms", "open+list ms", "insert ms",
                "compaction ms");
    for (const int n : {1000, 10000}) {
        auto time = [&](const char* name) {
            const auto it = reporter.times.find(std::string(name) + "/" + std::to_string(n));
            return it == reporter.times.end() ? -1.0 : it->second;
        };
        const double floor = time("Floor");
        if (floor <= 0)
            continue;
        const double open = time("OpenAndList");
        std::printf("%-8d %12.2f %9.2f (%.2fx) %9.3f (%.3fx) %9.2f (%.2fx)\n", n, floor, open, open / floor,
                    time("InsertRecord"), time("InsertRecord") / floor, time("Compaction"),
                    time("Compaction") / floor);
        if (open > 1.5 * floor)
            withinGoal = false;
    }
    std::printf("opening and listing within 1.5x the floor: %s\n", withinGoal ? "yes" : "NO");
    return withinGoal ? 0 : 1;
}
