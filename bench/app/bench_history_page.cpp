// The history page opening on a store of 10,000 conversion records (real 50 x 50 PNG
// thumbnails, texts of about 2 KB, as the upload sheet stores them) on the offscreen
// platform, then scrolled through. Reports:
//   - the time from making the page to the first painted cards,
//   - the longest stall of the user-interface thread while loading (a 1 ms precise timer
//     that should fire every millisecond: the longest gap between two of its firings),
//   - the time of each scroll step (scroll, then paint the cards in view) and the longest,
//   - all of it once with the store not yet open (the first visit of the run) and once with
//     it open (every later visit: the page is made anew each time its tab comes into view).
//
//   cmake --preset bench && cmake --build --preset bench --target scanvo-bench-history-page
//   QT_QPA_PLATFORM=offscreen SCANVO_DATA_DIR=build/bench/data
//   build/bench/bench/app/scanvo-bench-history-page

#include "core/context/app_context.h"
#include "core/records/ocr_database.h"
#include "core/records/record_line_writer.h"
#include "platform/documents_folder.h"
#include "platform/platform_services.h"
#include "ui/history/ocr_records_page.h"
#include "ui/root/my_app.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRecords = 10000;

class BenchDocuments : public DocumentsFolder {
public:
    explicit BenchDocuments(QString path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override { return m_path; }

private:
    QString m_path;
};

QString thumbnail(QRandomGenerator& random) {
    QImage image(50, 50, QImage::Format_RGB32);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x)
            image.setPixel(x, y, qRgb(200 + int(random.bounded(8)), 200 - y, 180 + (x + y) % 40));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

void writeStore(const QString& folder) {
    QRandomGenerator random(7);
    static const QStringList words{u"سلام"_s,    u"متن"_s,  u"تبدیل"_s, u"تصویر"_s, u"کتاب"_s,
                                   u"scanner"_s, u"page"_s, u"۱۴۰۳"_s,  u"2024"_s,  u"فارسی"_s};
    const QStringList order{u"id"_s, u"text"_s, u"thumbnail"_s, u"createdAt"_s};
    // A handful of different pictures, as real pages would give.
    QStringList pictures;
    for (int i = 0; i < 64; ++i)
        pictures.append(thumbnail(random));
    QByteArray file = RecordLineWriter::header();
    const qint64 newest = QDateTime::currentMSecsSinceEpoch();
    for (int n = 1; n <= kRecords; ++n) {
        QString text;
        while (text.size() < 1100)
            text += words.at(random.bounded(words.size())) + (random.bounded(12) == 0 ? u"\n"_s : u" "_s);
        const qint64 ms = newest - qint64(kRecords - n) * 3600 * 1000;
        const QJsonObject value{
            {u"id"_s, ms},
            {u"text"_s, text},
            {u"thumbnail"_s, pictures.at(n % pictures.size())},
            {u"createdAt"_s, QDateTime::fromMSecsSinceEpoch(ms).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)}};
        file += RecordLineWriter::valueLine(n, u"ocr"_s, value, order);
    }
    QDir().mkpath(folder);
    QFile out(QDir(folder).filePath(u"ocr.db"_s));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        qFatal("cannot write the store file");
    std::printf("store: %d records, %.1f MB (thumbnails of about %lld Base64 characters)\n", kRecords,
                double(file.size()) / 1e6, qint64(pictures.first().size()));
}

// Fires every millisecond; the longest gap between two firings is the longest time the
// event loop could not run.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop() {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Visit {
    double firstCardsMs = 0;
    double constructMs = 0;
    double loadStallMs = 0;
    double scrollMedianMs = 0;
    double scrollWorstMs = 0;
    double jumpMs = 0;
};

Visit visit(AppContext& context, QWidget& window, Navigator& navigator) {
    Visit v;
    StallMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    auto* page = new OcrRecordsPage(context);
    v.constructMs = double(clock.nsecsElapsed()) / 1e6;
    navigator.push(page);
    // The first cards are on screen once the loaded list has painted.
    bool painted = false;
    struct PaintWatch : QObject {
        bool* painted;
        OcrRecordsPage* page;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && !page->isLoading() && page->recordCount() > 0)
                *painted = true;
            return false;
        }
    } watch;
    watch.painted = &painted;
    watch.page = page;
    page->listView()->viewport()->installEventFilter(&watch);
    while (!painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    v.firstCardsMs = double(clock.nsecsElapsed()) / 1e6;
    v.loadStallMs = meter.stop();
    page->listView()->viewport()->removeEventFilter(&watch);

    // Scrolling: 300 steps of a little more than two cards, each painted before the next.
    QScrollBar* bar = page->listView()->verticalScrollBar();
    std::vector<double> steps;
    for (int i = 0; i < 300; ++i) {
        clock.restart();
        bar->setValue(bar->value() + 260);
        page->listView()->viewport()->repaint();
        steps.push_back(double(clock.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(steps.begin(), steps.end());
    v.scrollMedianMs = steps[steps.size() / 2];
    v.scrollWorstMs = steps.back();
    clock.restart();
    bar->setValue(bar->maximum());
    page->listView()->viewport()->repaint();
    v.jumpMs = double(clock.nsecsElapsed()) / 1e6;
    (void)window;
    navigator.pop();
    QCoreApplication::processEvents();
    return v;
}

void report(const char* what, const Visit& v) {
    std::printf("%s\n", what);
    std::printf("  page made (constructor)            %8.2f ms\n", v.constructMs);
    std::printf("  first cards painted                %8.2f ms\n", v.firstCardsMs);
    std::printf("  longest UI stall while loading     %8.2f ms\n", v.loadStallMs);
    std::printf("  scroll step (260 px + paint)       median %6.2f ms   worst %6.2f ms\n", v.scrollMedianMs,
                v.scrollWorstMs);
    std::printf("  jump to the 10,000th card + paint  %8.2f ms\n", v.jumpMs);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Fonts::registerApplicationFonts();
    Theme::apply(app, MyApp::theme());
    QLocale::setDefault(MyApp::appLocale());
    app.setLayoutDirection(Qt::RightToLeft);

    QTemporaryDir dir;
    const QString documents = dir.filePath(u"Documents"_s);
    writeStore(documents);
    PlatformServices platform;
    platform.setDocumentsFolder(std::make_shared<BenchDocuments>(documents));
    AppContext context(platform, Settings{});

    QWidget window;
    window.resize(480, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    navigator->push(new QWidget);
    window.show();
    QCoreApplication::processEvents();

    report("first visit (the store file is read)", visit(context, window, *navigator));
    report("later visit (the store is open)", visit(context, window, *navigator));
    return 0;
}
