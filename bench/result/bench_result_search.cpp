// One keystroke in the result screen's search field on a 100 KB text with about 1,000
// matches: the search, the rebuild of the highlighted runs and the view's relayout, timed
// beside laying out the same text plain in a fresh view (the floor). Also one step to the
// next match, and a keystroke that leaves the text plain again.
//
//   scanvo-bench-result-search [rounds]
//
// Prints the median and the worst of each in milliseconds.

#include "core/context/app_context.h"
#include "core/result/text_search.h"
#include "core/settings/settings.h"
#include "platform/platform_services.h"
#include "ui/result/highlighted_text_view.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/scroll_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// Persian prose-like text of `size` code units in paragraphs of a few lines, with `needle`
// every ~100 code units.
QString sampleText(qsizetype size, const QString& needle) {
    const QStringList words{
        u"سلام"_s,  u"این"_s,  u"متن"_s, u"برای"_s, u"آزمایش"_s, u"است"_s,     u"و"_s,    u"می\u200cخواهیم"_s,
        u"جستجو"_s, u"کنیم"_s, u"در"_s,  u"صفحه"_s, u"نوشته"_s,  u"Scanner"_s, u"2024"_s, u"دیگر"_s};
    QString text;
    text.reserve(size + 64);
    qsizetype sinceNeedle = 0;
    int word = 0;
    int inParagraph = 0;
    while (text.size() < size) {
        if (sinceNeedle >= 100) {
            text += needle;
            sinceNeedle = 0;
        } else {
            const QString& w = words.at((word * 7 + word / 3) % words.size());
            text += w;
            sinceNeedle += w.size() + 1;
            ++word;
        }
        text += (++inParagraph % 60 == 0) ? u'\n' : u' ';
    }
    text.truncate(size);
    return text;
}

void layOutFully(HighlightedTextView& view) {
    while (view.isRestyling())
        QCoreApplication::processEvents();
    QTextDocument* doc = view.document();
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    QCoreApplication::processEvents();
}

struct Timing {
    double median = 0;
    double worst = 0;
};

Timing measure(int rounds, const std::function<void()>& prepare, const std::function<void()>& timed) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        timed();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.back()};
}

void print(const char* what, Timing t) {
    std::printf("%-58s median %7.2f ms   worst %7.2f ms\n", what, t.median, t.worst);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerApplicationFonts();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    PlatformServices platform;
    AppContext context(platform, Settings{});

    const QString needle = u"کتاب"_s;
    const QString text = sampleText(100 * 1024, needle);
    TextSearch probe;
    probe.perform(needle, text);
    std::printf("text: %lld UTF-16 code units, %lld matches of the query\n",
                static_cast<long long>(text.size()), static_cast<long long>(probe.matches().size()));

    HighlightedTextView view;
    view.resize(476, 520);
    view.show();

    const Timing floor = measure(
        rounds,
        [&] {
            view.setRuns(plainRuns(QString()));
            layOutFully(view);
        },
        [&] {
            view.setRuns(plainRuns(text));
            layOutFully(view);
        });

    TextSearch search;
    const QString shorter = needle.left(needle.size() - 1);
    const Timing keystroke = measure(
        rounds,
        [&] {
            search.perform(shorter, text);
            view.setRuns(search.runs(text));
            layOutFully(view);
        },
        [&] {
            search.perform(needle, text);
            view.setRuns(search.runs(text), search.currentMatch()->start);
            layOutFully(view);
            view.lineRectAt(search.currentMatch()->start);
        });

    // What the user waits for: the keystroke's work up to the painted frame, with the layout
    // that the frame and the scroll target need (the rest of the text is laid out after it).
    const Timing frame = measure(
        rounds,
        [&] {
            search.perform(shorter, text);
            view.setRuns(search.runs(text));
            layOutFully(view);
        },
        [&] {
            search.perform(needle, text);
            view.setRuns(search.runs(text), search.currentMatch()->start);
            view.lineRectAt(search.currentMatch()->start);
            view.viewport()->repaint();
        });

    // The slices that follow a keystroke's frame, each one turn of the event loop.
    std::vector<double> sliceMs;
    for (int i = 0; i < rounds; ++i) {
        search.perform(shorter, text);
        view.setRuns(search.runs(text));
        layOutFully(view);
        search.perform(needle, text);
        view.setRuns(search.runs(text), search.currentMatch()->start);
        while (view.isRestyling()) {
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::processEvents();
            sliceMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(sliceMs.begin(), sliceMs.end());
    const Timing slice{sliceMs.empty() ? 0 : sliceMs[sliceMs.size() / 2],
                       sliceMs.empty() ? 0 : sliceMs.back()};

    const Timing step = measure(
        rounds, [&] { layOutFully(view); },
        [&] {
            search.navigate(true);
            view.setRuns(search.runs(text), search.currentMatch()->start);
            layOutFully(view);
            view.lineRectAt(search.currentMatch()->start);
        });

    const Timing clearing = measure(
        rounds,
        [&] {
            search.perform(needle, text);
            view.setRuns(search.runs(text));
            layOutFully(view);
        },
        [&] {
            search.perform(QString(), text);
            view.setRuns(search.runs(text));
            layOutFully(view);
        });

    const Timing clearingFrame = measure(
        rounds,
        [&] {
            search.perform(needle, text);
            view.setRuns(search.runs(text));
            layOutFully(view);
        },
        [&] {
            search.perform(QString(), text);
            view.setRuns(search.runs(text));
            view.viewport()->repaint();
        });

    const Timing searchOnly = measure(
        rounds, [] {}, [&] { search.perform(needle, text); });
    const Timing runsOnly = measure(
        rounds, [] {}, [&] { (void)search.runs(text); });

    // Opening the screen with the text: built, shown and painted once.
    const Timing opening = measure(
        std::max(3, rounds / 4), [] {},
        [&] {
            OCRResultScreen fresh(context, text);
            fresh.resize(480, 800);
            fresh.show();
            fresh.repaint();
        });

    // The same keystroke through the whole screen: search field, state update, counter,
    // statistics, highlighting, the scroll target and the painted frame.
    OCRResultScreen screen(context, text);
    screen.resize(480, 800);
    screen.show();
    auto* field = screen.findChild<QLineEdit*>(u"searchField"_s);
    auto* screenView = screen.findChild<HighlightedTextView*>(u"resultTextView"_s);
    const Timing screenKeystroke = measure(
        rounds,
        [&] {
            field->setText(shorter);
            layOutFully(*screenView);
            while (screen.scrollController()->isAnimating())
                QCoreApplication::processEvents();
        },
        [&] {
            field->setText(needle);
            screen.repaint();
        });

    // The dear case: the only match stands near the end, so everything above it is restyled
    // before the frame (the match's place depends on it).
    QString endText = text;
    const QString marker = u"نشانه‌پایانی"_s;
    endText.insert(endText.size() - 1500, marker);
    HighlightedTextView endView;
    endView.resize(476, 520);
    endView.show();
    TextSearch endSearch;
    endSearch.perform(needle, endText);
    endView.setRuns(endSearch.runs(endText));
    layOutFully(endView);
    const Timing nearEnd = measure(
        rounds,
        [&] {
            endSearch.perform(needle, endText);
            endView.setRuns(endSearch.runs(endText), endSearch.currentMatch()->start);
            layOutFully(endView);
        },
        [&] {
            endSearch.perform(marker, endText);
            endView.setRuns(endSearch.runs(endText), endSearch.currentMatch()->start);
            endView.viewport()->repaint();
        });

    print("opening the screen with the text, to first paint", opening);
    print("floor: lay out the plain text in the view", floor);
    print("keystroke, all highlights laid out (1 more letter)", keystroke);
    print("  of which the search alone", searchOnly);
    print("  of which the runs alone", runsOnly);
    print("keystroke to painted frame (the rest follows in slices)", frame);
    print("keystroke through the whole screen, to painted frame", screenKeystroke);
    print("keystroke whose only match is near the end, to frame", nearEnd);
    print("  each following slice (one event-loop turn)", slice);
    print("next match: runs + relayout", step);
    print("keystroke that ends the search, all laid out", clearing);
    print("keystroke that ends the search, to painted frame", clearingFrame);
    return 0;
}
