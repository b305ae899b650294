#include "core/result/line_endings.h"

namespace scanvo::line_endings {

QString toLineFeeds(const QString& text) {
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString inFormOf(const QString& text, const QString& original) {
    if (text == toLineFeeds(original))
        return original;
    if (!original.contains(QStringLiteral("\r\n")))
        return text;
    QString out = text;
    out.replace(u'\n', QStringLiteral("\r\n"));
    return out;
}

} // namespace scanvo::line_endings
