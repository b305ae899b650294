#pragma once

#include "ui/result/translation_card.h"

#include <QString>

namespace scanvo {

// Shows a translation in a box 200 high that scrolls, with "بستن" and "کپی متن". "بستن"
// closes it with the result true (the caller asks for languages again); a tap outside closes
// it with no result. "کپی متن" leaves it open and emits copyRequested.
class TranslationResultDialog : public TranslationCard {
    Q_OBJECT
public:
    explicit TranslationResultDialog(const QString& translation, QWidget* parent = nullptr);

    QString translation() const { return m_translation; }

signals:
    void copyRequested(const QString& text);

private:
    QString m_translation;
};

} // namespace scanvo
