#include "core/result/odt_writer.h"

#include "core/result/direction_runs.h"
#include "core/result/document_paragraphs.h"
#include "core/result/docx_writer.h"
#include "core/result/zip_parts.h"

#include <QBuffer>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

// Qt's writer keeps a paragraph's alignment but not its direction; each paragraph is aligned
// right exactly when it reads right to left, so the direction goes in beside the alignment.
QByteArray withParagraphDirections(QByteArray content) {
    content.replace(R"(<style:paragraph-properties fo:text-align="right")",
                    R"(<style:paragraph-properties style:writing-mode="rl-tb" fo:text-align="right")");
    content.replace(R"(<style:paragraph-properties fo:text-align="left")",
                    R"(<style:paragraph-properties style:writing-mode="lr-tb" fo:text-align="left")");
    return content;
}

} // namespace

QByteArray OdtWriter::write(const QString& text) {
    QTextDocument document;
    QFont font(DocxWriter::fontFamily());
    font.setPointSize(12);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat characters;
    characters.setFontFamilies({DocxWriter::fontFamily()});
    // Qt's writer reads the family from the property of that name in Qt 5.
    characters.setProperty(QTextFormat::OldFontFamily, DocxWriter::fontFamily());
    characters.setFontPointSize(12);

    bool first = true;
    for (const QString& line : documentParagraphs(text)) {
        QTextBlockFormat block;
        const bool rightToLeft = readsRightToLeft(line);
        block.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        block.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(characters);
        } else {
            cursor.insertBlock(block, characters);
        }
        first = false;
        cursor.insertText(line, characters);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document))
        return {};
    const QByteArray content = zipPart(bytes, "content.xml");
    if (content.isEmpty())
        return {};
    return replaceZipPart(bytes, "content.xml", withParagraphDirections(content));
}

} // namespace scanvo
