#include "core/result/document_paragraphs.h"

namespace scanvo {

QStringList documentParagraphs(const QString& text) {
    QStringList paragraphs(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            paragraphs.append(QString());
        } else if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.unicode() != 0xFFFE &&
                                  c.unicode() != 0xFFFF)) {
            paragraphs.last() += c;
        }
    }
    return paragraphs;
}

} // namespace scanvo
