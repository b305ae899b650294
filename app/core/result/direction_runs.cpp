#include "core/result/direction_runs.h"

namespace scanvo {

namespace {

enum class Strength { LeftToRight, RightToLeft, Neutral };

Strength strengthOf(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return Strength::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Strength::RightToLeft;
    default:
        return Strength::Neutral;
    }
}

struct Piece {
    qsizetype start; // in UTF-16 units
    qsizetype end;
    Strength strength;
};

// The code points of the paragraph with their places, as strong or neutral.
QList<Piece> piecesOf(QStringView paragraph) {
    QList<Piece> pieces;
    for (qsizetype i = 0; i < paragraph.size();) {
        const qsizetype start = i;
        char32_t c = paragraph[i++].unicode();
        if (QChar::isHighSurrogate(c) && i < paragraph.size() && paragraph[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), paragraph[i++].unicode());
        pieces.append({start, i, strengthOf(c)});
    }
    return pieces;
}

} // namespace

bool readsRightToLeft(QStringView paragraph) {
    bool anyLeftToRight = false;
    for (const Piece& piece : piecesOf(paragraph)) {
        if (piece.strength == Strength::RightToLeft)
            return true;
        anyLeftToRight = anyLeftToRight || piece.strength == Strength::LeftToRight;
    }
    return !anyLeftToRight;
}

QList<DirectionRun> directionRuns(QStringView paragraph) {
    if (paragraph.isEmpty())
        return {};
    if (!readsRightToLeft(paragraph))
        return {{paragraph.toString(), false}};
    const QList<Piece> pieces = piecesOf(paragraph);
    QList<DirectionRun> runs;
    auto append = [&](qsizetype start, qsizetype end, bool rightToLeft) {
        if (end > start)
            runs.append({paragraph.sliced(start, end - start).toString(), rightToLeft});
    };
    qsizetype rtlStart = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].strength != Strength::LeftToRight)
            continue;
        qsizetype last = i;
        for (qsizetype k = i; k < pieces.size() && pieces[k].strength != Strength::RightToLeft; ++k) {
            if (pieces[k].strength == Strength::LeftToRight)
                last = k;
        }
        append(rtlStart, pieces[i].start, true);
        append(pieces[i].start, pieces[last].end, false);
        rtlStart = pieces[last].end;
        i = last;
    }
    append(rtlStart, paragraph.size(), true);
    return runs;
}

} // namespace scanvo
