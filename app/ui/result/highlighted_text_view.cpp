#include "ui/result/highlighted_text_view.h"

#include "ui/result/result_text_style.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace scanvo {

namespace {
// About two milliseconds of layout per slice on a desktop machine.
constexpr qsizetype sliceCharacters = 8000;
} // namespace

HighlightedTextView::HighlightedTextView(QWidget* parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::RightToLeft);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setFont(ResultTextStyle::bodyFont());
    document()->setDocumentMargin(0);
    document()->setDefaultFont(ResultTextStyle::bodyFont());
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignJustify);
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);

    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &HighlightedTextView::restyleSlice);
}

void HighlightedTextView::setRuns(const QList<TextRun>& runs, qsizetype focus) {
    QString text;
    QList<Highlight> highlights;
    for (const TextRun& run : runs) {
        if (run.style != RunStyle::Plain && !run.text.isEmpty())
            highlights.append(Highlight{text.size(), run.text.size(), run.style});
        text += run.text;
    }
    if (!m_built || text != m_text)
        rebuild(text);

    m_desired = groupByBlock(highlights);
    QSet<int> dirty;
    for (auto it = m_desired.cbegin(); it != m_desired.cend(); ++it) {
        if (m_shown.value(it.key()) != it.value())
            dirty.insert(it.key());
    }
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (!m_desired.contains(it.key()))
            dirty.insert(it.key());
    }
    m_pending = QList<int>(dirty.cbegin(), dirty.cend());
    std::sort(m_pending.begin(), m_pending.end());

    const int viewportHeight = viewport()->height();
    int through = 0;
    if (focus >= 0 && focus <= m_text.size()) {
        // The view is about to scroll to the match: everything above it decides where it
        // stands, and the view will show about a view height below it. What is on screen now
        // is about to scroll away and can wait for the slices.
        restyleThrough(document()->findBlock(int(focus)).blockNumber());
        through = blockAtY(lineRectAt(focus).bottom() + viewportHeight);
    } else {
        // Nothing scrolls: what the user sees, and everything above it (which decides where it
        // stands), is restyled now.
        through = blockAtY(verticalScrollBar()->value() + viewportHeight);
    }
    restyleThrough(through);
    if (!m_pending.isEmpty())
        m_slices.start();
}

void HighlightedTextView::rebuild(const QString& text) {
    const int offset = verticalScrollBar()->value();
    m_built = true;
    m_text = text;
    m_shown.clear();
    m_pending.clear();
    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setBlockFormat(ResultTextStyle::blockFormat());
    cursor.insertText(text, ResultTextStyle::format(RunStyle::Plain));
    cursor.endEditBlock();
    // The view's own cursor went to the end with the insertion, and the view follows its
    // cursor: put it back at the start and keep the place the reader was at.
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(std::min(offset, verticalScrollBar()->maximum()));
}

HighlightedTextView::ByBlock HighlightedTextView::groupByBlock(const QList<Highlight>& highlights) const {
    ByBlock byBlock;
    for (const Highlight& h : highlights) {
        // A highlight that runs over a paragraph break is kept in pieces, one per paragraph.
        qsizetype start = h.start;
        const qsizetype end = h.start + h.length;
        while (start < end) {
            const QTextBlock block = document()->findBlock(int(start));
            if (!block.isValid())
                break;
            const qsizetype blockEnd = block.position() + block.length();
            const qsizetype pieceEnd = std::min(end, blockEnd);
            byBlock[block.blockNumber()].append(Highlight{start, pieceEnd - start, h.style});
            start = pieceEnd;
        }
    }
    return byBlock;
}

int HighlightedTextView::blockAtY(qreal y) const {
    const int position = document()->documentLayout()->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (position < 0)
        return document()->blockCount() - 1;
    return document()->findBlock(position).blockNumber();
}

void HighlightedTextView::restyleThrough(int lastBlock) {
    const auto end = std::upper_bound(m_pending.begin(), m_pending.end(), lastBlock);
    const QList<int> now(m_pending.begin(), end);
    m_pending.erase(m_pending.begin(), end);
    restyle(now);
}

void HighlightedTextView::restyleSlice() {
    QList<int> slice;
    qsizetype characters = 0;
    while (!m_pending.isEmpty() && characters < sliceCharacters) {
        const int number = m_pending.takeFirst();
        characters += document()->findBlockByNumber(number).length();
        slice.append(number);
    }
    restyle(slice);
    if (!m_pending.isEmpty())
        m_slices.start();
}

void HighlightedTextView::restyle(const QList<int>& blocks) {
    if (blocks.isEmpty())
        return;
    const QTextCharFormat plain = ResultTextStyle::format(RunStyle::Plain);
    const QTextCharFormat current = ResultTextStyle::format(RunStyle::CurrentMatch);
    const QTextCharFormat other = ResultTextStyle::format(RunStyle::OtherMatch);

    // One edit block: the layout hears of one change instead of one per range.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (int number : blocks) {
        const QTextBlock block = document()->findBlockByNumber(number);
        if (!block.isValid())
            continue;
        for (const Highlight& h : m_shown.value(number)) {
            cursor.setPosition(int(h.start));
            cursor.setPosition(int(h.start + h.length), QTextCursor::KeepAnchor);
            cursor.setCharFormat(plain);
        }
        const QList<Highlight> wanted = m_desired.value(number);
        for (const Highlight& h : wanted) {
            cursor.setPosition(int(h.start));
            cursor.setPosition(int(h.start + h.length), QTextCursor::KeepAnchor);
            cursor.setCharFormat(h.style == RunStyle::CurrentMatch ? current : other);
        }
        if (wanted.isEmpty())
            m_shown.remove(number);
        else
            m_shown.insert(number, wanted);
    }
    cursor.endEditBlock();
}

QRectF HighlightedTextView::lineRectAt(qsizetype start) {
    if (start < 0 || start > m_text.size())
        return {};
    const QTextBlock block = document()->findBlock(int(start));
    if (!block.isValid())
        return {};
    const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block); // lays it out
    const QTextLayout* textLayout = block.layout();
    const QTextLine line = textLayout->lineForTextPosition(int(start - block.position()));
    if (!line.isValid())
        return QRectF(blockRect.topLeft(), QSizeF(blockRect.width(), 0));
    return line.rect().translated(textLayout->position());
}

} // namespace scanvo
