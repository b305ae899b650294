#include "ui/result/translation_dialog.h"

#include "core/result/translation_languages.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace scanvo {

using namespace Qt::StringLiterals;

TranslationDialog::TranslationDialog(QWidget* parent)
    : QFrame(parent)
    , m_sourceLanguage(autoLanguageCode())
    , m_targetLanguage(defaultTargetLanguageCode()) {
    setObjectName(u"translationDialog"_s);
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(Qt::RightToLeft);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    QLabel* title = build::label(u"ترجمه متن"_s, 18, QFont::Bold, this);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(6);

    column->addWidget(build::label(u"زبان مبدا:"_s, 14, QFont::Bold, this));
    column->addWidget(languageBox(true, m_sourceLanguage, u"sourceLanguage"_s));
    column->addSpacing(4);
    column->addWidget(build::label(u"زبان مقصد:"_s, 14, QFont::Bold, this));
    column->addWidget(languageBox(false, m_targetLanguage, u"targetLanguage"_s));
    column->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* close = new AppButton(u"بستن"_s, AppButton::Variant::Outlined, AppButton::Tone::Primary, this);
    close->setObjectName(u"closeButton"_s);
    auto* translate = new AppButton(u"ترجمه"_s, AppButton::Variant::Filled, AppButton::Tone::Primary, this);
    translate->setObjectName(u"translateButton"_s);
    buttons->addWidget(close, 1);
    buttons->addWidget(translate, 1);
    column->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this);
    });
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

QSize TranslationDialog::sizeHint() const {
    const QSize hint = QFrame::sizeHint();
    return QSize(std::max(hint.width(), 340), hint.height());
}

} // namespace scanvo
