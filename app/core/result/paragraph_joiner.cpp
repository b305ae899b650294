#include "core/result/paragraph_joiner.h"

#include <QStringList>

#include <algorithm>

namespace scanvo {

namespace {

using namespace Qt::StringLiterals;

// A line shorter than this share of the longest line of its block ends a paragraph: the
// recognised lines of a paragraph run to the right edge, its last one stops short.
constexpr double shortLineShare = 0.6;

bool isSentenceMark(QChar c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u061F' || c == u':' || c == u'\u06D4' || c == u'…';
}

bool isClosing(QChar c) {
    return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'\u00BB' || c == u'\u201D' ||
           c == u'\u2019';
}

bool endsSentence(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && isClosing(line.at(end - 1)))
        --end;
    return end > 0 && isSentenceMark(line.at(end - 1));
}

bool isLatinLetter(QChar c) {
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

// A Latin word and a hyphen at the line end, and a Latin letter starting the next line: one
// word cut at the edge. Before a small letter the hyphen is the cut's own ("recogni-tion"),
// before a capital it belongs to the word ("Jean-Paul").
enum class Cut { None, DropHyphen, KeepHyphen };

Cut cutWord(const QString& line, const QString& next) {
    if (line.size() < 2 || line.back() != u'-' || !isLatinLetter(line.at(line.size() - 2)) ||
        !isLatinLetter(next.front()))
        return Cut::None;
    return next.front().isLower() ? Cut::DropHyphen : Cut::KeepHyphen;
}

// One block of consecutive lines, each trimmed and none empty, joined as paragraphs.
QString joinBlock(const QStringList& lines) {
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (i + 1 == lines.size()) {
            joined += line;
            break;
        }
        const QString& next = lines.at(i + 1);
        if (const Cut cut = cutWord(line, next); cut != Cut::None) {
            joined += cut == Cut::DropHyphen ? line.first(line.size() - 1) : line;
            continue;
        }
        const bool shortLine = line.size() < longest * shortLineShare;
        joined += line;
        joined += endsSentence(line) || shortLine ? u'\n' : u' ';
    }
    return joined;
}

} // namespace

QString joinParagraphs(const QString& text) {
    const QStringList lines = text.split(u'\n');
    QStringList pieces; // the joined blocks and the blank lines between them, in order
    QStringList block;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            if (!block.isEmpty())
                pieces.append(joinBlock(block));
            block.clear();
            pieces.append(QString());
            continue;
        }
        block.append(line);
    }
    if (!block.isEmpty())
        pieces.append(joinBlock(block));
    return pieces.join(u'\n');
}

QString textWithLineBreaks(const QString& text, LineBreaks mode) {
    return mode == LineBreaks::AsParagraphs ? joinParagraphs(text) : text;
}

} // namespace scanvo
