#include "core/result/text_search.h"
#include "ui/result/highlighted_text_view.h"
#include "ui/result/result_text_style.h"

#include "support/test_main.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// The document read back as runs, by the looks of its fragments.
QList<TextRun> shownRuns(const QTextDocument* doc) {
    const QColor white(Qt::white);
    QList<TextRun> runs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            // A match is drawn on a background and at weight 600; anything else reads as plain.
            RunStyle style = RunStyle::Plain;
            if (f.background().style() != Qt::NoBrush && f.fontWeight() == QFont::DemiBold)
                style = f.foreground().color() == white ? RunStyle::CurrentMatch : RunStyle::OtherMatch;
            if (!runs.isEmpty() && runs.last().style == style)
                runs.last().text += fragment.text();
            else
                runs.append(TextRun{fragment.text(), style});
        }
        if (block.next().isValid()) {
            if (runs.isEmpty())
                runs.append(TextRun{QString(), RunStyle::Plain});
            runs.last().text += u'\n';
        }
    }
    return runs;
}

// Merges neighbouring runs of one style, as the document cannot tell them apart.
QList<TextRun> merged(const QList<TextRun>& runs) {
    QList<TextRun> out;
    for (const TextRun& r : runs) {
        if (!out.isEmpty() && out.last().style == r.style && r.style == RunStyle::Plain)
            out.last().text += r.text;
        else
            out.append(r);
    }
    return out;
}

QString longText(int paragraphs) {
    QString text;
    for (int i = 0; i < paragraphs; ++i)
        text += u"بند %1: این یک متن آزمایشی است و کلمه کتاب در آن آمده است. Book and BOOK.\n"_s.arg(i);
    return text;
}

} // namespace

class TestHighlightedTextView : public QObject {
    Q_OBJECT
private slots:
    // Every change of the runs ends, once the slices have run, with the document showing
    // exactly those runs: no highlight left over from an earlier search, none missing.
    void documentFollowsTheRuns() {
        HighlightedTextView view;
        view.resize(400, 300);
        view.show();
        const QString text = longText(200);
        TextSearch search;

        const auto expectShown = [&](const QString& what) {
            QTRY_VERIFY(!view.isRestyling());
            QCOMPARE(view.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);
            QVERIFY2(shownRuns(view.document()) == merged(search.runs(text)), qPrintable(what));
        };

        search.perform(u"ک"_s, text);
        view.setRuns(search.runs(text), search.currentMatch()->start);
        expectShown(u"one letter"_s);
        search.perform(u"کتاب"_s, text);
        view.setRuns(search.runs(text), search.currentMatch()->start);
        expectShown(u"whole word"_s);
        for (int i = 0; i < 3; ++i)
            search.navigate(false);
        view.setRuns(search.runs(text), search.currentMatch()->start);
        expectShown(u"stepped back over the start"_s);
        search.perform(u"book"_s, text);
        view.setRuns(search.runs(text), search.currentMatch()->start);
        expectShown(u"other word, other case"_s);
        search.perform(u"zzz"_s, text);
        view.setRuns(search.runs(text));
        expectShown(u"no match"_s);
    }

    // Before the slices have run, the paragraphs that the user sees and everything above the
    // match to be scrolled to are already right.
    void visiblePartIsRightAtOnce() {
        HighlightedTextView view;
        view.resize(400, 300);
        view.show();
        const QString text = longText(300);
        TextSearch search;
        search.perform(u"کتاب"_s, text);
        view.setRuns(search.runs(text));
        QTRY_VERIFY(!view.isRestyling());

        search.perform(u"کتا"_s, text);
        const qsizetype focus = search.currentMatch()->start;
        view.setRuns(search.runs(text), focus);
        QVERIFY(view.isRestyling()); // the far end of the text comes later
        const QList<TextRun> all = shownRuns(view.document());
        const QString firstBlock = view.document()->firstBlock().text();
        QVERIFY(!all.isEmpty());
        // The first paragraph (where the match is) already shows the new, shorter match.
        QCOMPARE(firstBlock.mid(focus - view.document()->firstBlock().position(), 3), u"کتا"_s);
        const QTextCharFormat atMatch = [&] {
            QTextCursor c(view.document());
            c.setPosition(int(focus) + 1);
            return c.charFormat();
        }();
        QCOMPARE(atMatch.foreground().color(), QColor(Qt::white));
        QTextCursor afterMatch(view.document());
        afterMatch.setPosition(int(focus) + 4); // the "ب" that the longer query had highlighted
        QCOMPARE(afterMatch.charFormat().background().style(), Qt::NoBrush);
    }

    // A new text opens at its start; a text changed under a reader keeps the reader's place.
    void newTextKeepsThePlace() {
        HighlightedTextView view;
        view.resize(400, 300);
        view.show();
        view.setRuns(plainRuns(longText(200)));
        QCoreApplication::processEvents();
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QVERIFY(view.verticalScrollBar()->maximum() > 1000);

        view.verticalScrollBar()->setValue(1000);
        view.setRuns(plainRuns(longText(199)));
        QCoreApplication::processEvents();
        QCOMPARE(view.verticalScrollBar()->value(), 1000);
        view.setRuns(plainRuns(u"short"_s));
        QCOMPARE(view.verticalScrollBar()->value(), 0);
    }

    void lineRectFollowsTheLayout() {
        HighlightedTextView view;
        view.resize(400, 300);
        view.show();
        const QString text = longText(100);
        view.setRuns(plainRuns(text));
        const QRectF first = view.lineRectAt(0);
        const QRectF last = view.lineRectAt(text.size() - 2);
        QVERIFY(!first.isNull());
        QCOMPARE(first.top(), 0.0);
        QVERIFY(last.top() > first.top() + 100 * first.height());
        QVERIFY(view.lineRectAt(text.size() + 1).isNull());
        QVERIFY(view.lineRectAt(-1).isNull());
    }
};

SCANVO_TEST_MAIN(TestHighlightedTextView)
#include "tst_highlighted_text_view.moc"
