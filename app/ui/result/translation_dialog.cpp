#include "ui/result/translation_dialog.h"

#include "core/result/translation_languages.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace scanvo {

using namespace Qt::StringLiterals;

TranslationDialog::TranslationDialog(QWidget* parent)
    : TranslationCard(u"translationDialog"_s, u"ترجمه متن"_s, 10, parent)
    , m_sourceLanguage(autoLanguageCode())
    , m_targetLanguage(defaultTargetLanguageCode()) {
    column()->addSpacing(6);
    column()->addWidget(build::label(u"زبان مبدا:"_s, 14, QFont::Bold, this));
    column()->addWidget(languageBox(true, m_sourceLanguage, u"sourceLanguage"_s));
    column()->addSpacing(4);
    column()->addWidget(build::label(u"زبان مقصد:"_s, 14, QFont::Bold, this));
    column()->addWidget(languageBox(false, m_targetLanguage, u"targetLanguage"_s));
    column()->addSpacing(10);

    AppButton* translate = addButtons(u"ترجمه"_s, u"translateButton"_s, QVariant());
    connect(translate, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this, QStringList{m_sourceLanguage, m_targetLanguage});
    });
}

QComboBox* TranslationDialog::languageBox(bool withAuto, const QString& selected, const QString& objectName) {
    auto* box = new QComboBox(this);
    box->setObjectName(objectName);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setMaxVisibleItems(12);
    for (const LanguageEntry& entry : getAllLanguages(withAuto))
        box->addItem(entry.name, entry.code);
    box->setCurrentIndex(box->findData(selected));
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, withAuto] {
        const QString code = box->currentData().toString();
        if (withAuto)
            m_sourceLanguage = code;
        else
            m_targetLanguage = code;
    });
    return box;
}

} // namespace scanvo
