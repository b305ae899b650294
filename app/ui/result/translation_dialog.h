#pragma once

#include "ui/result/translation_card.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace scanvo {

// Asks for the languages of a translation: a source drop-down with automatic detection
// first, a target drop-down without it, "بستن" and "ترجمه". Starts at "auto" and "en" every
// time it is made. "ترجمه" closes it with the result {source, target} as a QStringList;
// "بستن" and a tap outside close it with no result.
class TranslationDialog : public TranslationCard {
    Q_OBJECT
public:
    explicit TranslationDialog(QWidget* parent = nullptr);

    QString sourceLanguage() const { return m_sourceLanguage; }
    QString targetLanguage() const { return m_targetLanguage; }

private:
    QComboBox* languageBox(bool withAuto, const QString& selected, const QString& objectName);

    QString m_sourceLanguage;
    QString m_targetLanguage;
};

} // namespace scanvo
