#pragma once

#include "core/result/text_run.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QTextEdit>
#include <QTimer>

namespace scanvo {

// The view-mode text of the result screen: selectable (and copyable through the usual
// context menu), justified, right to left, drawn from the search's runs. The text's own
// positions are the document's positions, so a match can be found in the layout.
//
// Highlighting restyles only the paragraphs whose highlights changed. The paragraphs from the
// top down to one view height below `focus` (the match about to be scrolled to), or without a
// focus down to what the user sees, are restyled at once; the rest a slice at a time on the
// next turns of the event loop, so that a keystroke in a long text does not wait for all of it.
class HighlightedTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit HighlightedTextView(QWidget* parent = nullptr);

    void setRuns(const QList<TextRun>& runs, qsizetype focus = -1);
    const QString& text() const { return m_text; }
    // Whether paragraphs still wait to be restyled.
    bool isRestyling() const { return !m_pending.isEmpty(); }

    // Where the text from `start` stands in the laid-out document (document coordinates: y
    // grows downwards from the top of the text): the rectangle of its first line. Null when
    // `start` is outside the text.
    QRectF lineRectAt(qsizetype start);

private:
    struct Highlight {
        qsizetype start = 0;
        qsizetype length = 0;
        RunStyle style = RunStyle::Plain;
        bool operator==(const Highlight&) const = default;
    };
    using ByBlock = QHash<int, QList<Highlight>>;

    void rebuild(const QString& text);
    ByBlock groupByBlock(const QList<Highlight>& highlights) const;
    int blockAtY(qreal y) const;
    void restyleThrough(int lastBlock);
    void restyleSlice();
    void restyle(const QList<int>& blocks);

    bool m_built = false;
    QString m_text;
    ByBlock m_desired;
    ByBlock m_shown;
    QList<int> m_pending; // block numbers, ascending
    QTimer m_slices;
};

} // namespace scanvo
