#pragma once

#include <QString>
#include <QStringList>

namespace scanvo {

// The paragraphs a saved document holds: one per line of the text (any line break ends one),
// without the control characters a document file cannot carry (a tab stays).
QStringList documentParagraphs(const QString& text);

} // namespace scanvo
