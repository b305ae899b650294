#include "core/result/text_statistics.h"

#include <QStringView>

namespace scanvo {

bool isWordSeparator(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x00A0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

namespace {

bool isBlank(QStringView piece) {
    for (QChar c : piece) {
        if (!isWordSeparator(c))
            return false;
    }
    return true;
}

} // namespace

qsizetype wordCount(const QString& text) {
    // Counting the starts of non-whitespace runs is the same as trimming, splitting at
    // runs of whitespace and counting the non-empty pieces.
    qsizetype words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool separator = isWordSeparator(c);
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

qsizetype paragraphCount(const QString& text) {
    qsizetype paragraphs = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (!isBlank(line))
            ++paragraphs;
    }
    return paragraphs;
}

TextStatistics TextStatistics::of(const QString& text) {
    return TextStatistics{text.size(), wordCount(text), paragraphCount(text)};
}

} // namespace scanvo
