#include "ui/result/translation_result_dialog.h"

#include "ui/result/result_text_style.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace scanvo {

using namespace Qt::StringLiterals;

TranslationResultDialog::TranslationResultDialog(const QString& translation, QWidget* parent)
    : QFrame(parent)
    , m_translation(translation) {
    setObjectName(u"translationResultDialog"_s);
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(Qt::RightToLeft);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    QLabel* title = build::label(u"نتیجه ترجمه"_s, 18, QFont::Bold, this);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* box = new QPlainTextEdit(this);
    box->setObjectName(u"translationText"_s);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFixedHeight(200);
    box->setFont(ResultTextStyle::bodyFont());
    box->setPlainText(translation);
    Theme::setPiece(box, Theme::Piece::Inset);
    column->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* close = new AppButton(u"بستن"_s, AppButton::Variant::Outlined, AppButton::Tone::Primary, this);
    close->setObjectName(u"closeButton"_s);
    auto* copy = new AppButton(u"کپی متن"_s, AppButton::Variant::Filled, AppButton::Tone::Primary, this);
    copy->setObjectName(u"copyButton"_s);
    buttons->addWidget(close, 1);
    buttons->addWidget(copy, 1);
    column->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this, true);
    });
    connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(m_translation); });
}

QSize TranslationResultDialog::sizeHint() const {
    const QSize hint = QFrame::sizeHint();
    return QSize(std::max(hint.width(), 340), hint.height());
}

} // namespace scanvo
