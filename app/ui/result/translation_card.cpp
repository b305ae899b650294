#include "ui/result/translation_card.h"

#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace scanvo {

using namespace Qt::StringLiterals;

TranslationCard::TranslationCard(const QString& name, const QString& title, int spacing, QWidget* parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this)) {
    setObjectName(name);
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(Qt::RightToLeft);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(spacing);

    QLabel* heading = build::label(title, 18, QFont::Bold, this);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setAlignment(Qt::AlignCenter);
    m_column->addWidget(heading);
}

AppButton* TranslationCard::addButtons(const QString& actionText, const QString& actionName,
                                       const QVariant& closeResult) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* close = new AppButton(u"بستن"_s, AppButton::Variant::Outlined, AppButton::Tone::Primary, this);
    close->setObjectName(u"closeButton"_s);
    auto* action = new AppButton(actionText, AppButton::Variant::Filled, AppButton::Tone::Primary, this);
    action->setObjectName(actionName);
    buttons->addWidget(close, 1);
    buttons->addWidget(action, 1);
    m_column->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this, closeResult] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this, closeResult);
    });
    return action;
}

QSize TranslationCard::sizeHint() const {
    const QSize hint = QFrame::sizeHint();
    return QSize(std::max(hint.width(), 340), hint.height());
}

} // namespace scanvo
