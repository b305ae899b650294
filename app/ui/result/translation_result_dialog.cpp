#include "ui/result/translation_result_dialog.h"

#include "ui/result/result_text_style.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/theme.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace scanvo {

using namespace Qt::StringLiterals;

TranslationResultDialog::TranslationResultDialog(const QString& translation, QWidget* parent)
    : TranslationCard(u"translationResultDialog"_s, u"نتیجه ترجمه"_s, 14, parent)
    , m_translation(translation) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(u"translationText"_s);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFixedHeight(200);
    box->setFont(ResultTextStyle::bodyFont());
    box->setPlainText(translation);
    Theme::setPiece(box, Theme::Piece::Inset);
    column()->addWidget(box);

    // "بستن" closes with true: the caller asks for the languages again.
    AppButton* copy = addButtons(u"کپی متن"_s, u"copyButton"_s, true);
    connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(m_translation); });
}

} // namespace scanvo
