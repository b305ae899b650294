#include "core/result/docx_writer.h"

#include "core/result/direction_runs.h"
#include "core/result/document_paragraphs.h"
#include "core/result/zip_parts.h"

#include <QList>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

constexpr auto kXmlHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"_L1;
constexpr auto kWordNamespace =
    R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"_L1;

// A tab is Word's own element.
QString escapedRunText(QStringView text) {
    QString out;
    QString pending;
    auto flushText = [&] {
        if (!pending.isEmpty())
            out += u"<w:t xml:space=\"preserve\">"_s + pending.toHtmlEscaped() + u"</w:t>"_s;
        pending.clear();
    };
    for (const QChar c : text) {
        if (c == u'\t') {
            flushText();
            out += u"<w:tab/>"_s;
        } else {
            pending += c;
        }
    }
    flushText();
    return out;
}

QString runXml(const DirectionRun& run) {
    const QString properties =
        run.rightToLeft ? u"<w:rPr><w:rtl/></w:rPr>"_s : u"<w:rPr><w:lang w:val=\"en-US\"/></w:rPr>"_s;
    return u"<w:r>"_s + properties + escapedRunText(run.text) + u"</w:r>"_s;
}

QString paragraphXml(QStringView line) {
    QString xml = u"<w:p>"_s;
    xml += readsRightToLeft(line) ? u"<w:pPr><w:bidi/><w:rPr><w:rtl/></w:rPr></w:pPr>"_s
                                  : u"<w:pPr><w:bidi w:val=\"0\"/></w:pPr>"_s;
    for (const DirectionRun& run : directionRuns(line))
        xml += runXml(run);
    return xml + u"</w:p>"_s;
}

QByteArray documentXml(const QString& text) {
    QString body;
    for (const QString& paragraph : documentParagraphs(text))
        body += paragraphXml(paragraph);
    // An A4 page with margins of an inch, its columns right to left.
    body += u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
            u"w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
            u"<w:bidi/></w:sectPr>"_s;
    return (kXmlHead + u"<w:document "_s + kWordNamespace + u"><w:body>"_s + body +
            u"</w:body></w:document>"_s)
        .toUtf8();
}

QByteArray stylesXml() {
    const QString font = DocxWriter::fontFamily();
    const QString fonts =
        u"<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" w:cs=\"%1\"/>"_s.arg(font);
    return (kXmlHead + u"<w:styles "_s + kWordNamespace + u"><w:docDefaults><w:rPrDefault><w:rPr>"_s + fonts +
            u"<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"fa-IR\" w:bidi=\"fa-IR\"/>"
            u"</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"300\" "
            u"w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
            u"<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
            u"<w:pPr><w:bidi/></w:pPr><w:rPr><w:rtl/></w:rPr></w:style></w:styles>"_s)
        .toUtf8();
}

QByteArray contentTypesXml() {
    return (kXmlHead +
            uR"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            uR"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
            uR"(<Default Extension="xml" ContentType="application/xml"/>)"
            uR"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
            uR"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
            uR"(</Types>)"_s)
        .toUtf8();
}

QByteArray packageRelationshipsXml() {
    return (kXmlHead +
            uR"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            uR"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
            uR"(</Relationships>)"_s)
        .toUtf8();
}

QByteArray documentRelationshipsXml() {
    return (kXmlHead +
            uR"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            uR"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
            uR"(</Relationships>)"_s)
        .toUtf8();
}

} // namespace

QByteArray DocxWriter::write(const QString& text) {
    const QList<std::pair<const char*, QByteArray>> parts = {
        {"[Content_Types].xml", contentTypesXml()},
        {"_rels/.rels", packageRelationshipsXml()},
        {"word/_rels/document.xml.rels", documentRelationshipsXml()},
        {"word/document.xml", documentXml(text)},
        {"word/styles.xml", stylesXml()},
    };
    return zipParts(parts);
}

} // namespace scanvo
