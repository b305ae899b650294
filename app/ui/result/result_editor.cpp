#include "ui/result/result_editor.h"

#include "ui/result/result_text_style.h"

#include <QTextCursor>
#include <QTextDocument>

namespace scanvo {

using namespace Qt::StringLiterals;

ResultEditor::ResultEditor(const QString& text, QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLayoutDirection(Qt::RightToLeft);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(ResultTextStyle::bodyFont());
    setPlaceholderText(u"متن شما اینجا قرار می\u200cگیرد..."_s);
    document()->setDocumentMargin(0);
    document()->setDefaultFont(ResultTextStyle::bodyFont());
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    document()->setDefaultTextOption(option);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ResultTextStyle::textColour());
    setPalette(colours);

    load(text);
    connect(this, &QTextEdit::textChanged, this, &ResultEditor::readBack);
}

void ResultEditor::load(const QString& text) {
    m_text = text;
    const QSignalBlocker quiet(this);
    document()->clear();
    QTextCursor cursor(document());
    QTextBlockFormat block;
    block.setLineHeight(ResultTextStyle::lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    cursor.insertText(text, ResultTextStyle::format(RunStyle::Plain));
    document()->setModified(false);
}

void ResultEditor::replaceText(const QString& text) {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

void ResultEditor::readBack() {
    // The document keeps paragraphs apart with U+2029; the rest of its raw text is the
    // text as typed (toPlainText would turn no-break spaces into spaces).
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (text == m_text)
        return;
    m_text = text;
    emit edited(m_text);
}

} // namespace scanvo
