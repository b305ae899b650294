#include "ui/toolkit/app_dialog.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace scanvo {

AppDialog::AppDialog(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("appDialog"));
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_titleIcon = new QLabel(this);
    m_titleIcon->setObjectName(QStringLiteral("dialogTitleIcon"));
    m_titleIcon->hide();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    m_title->setFont(bold);
    m_title->hide();
    header->addWidget(m_titleIcon, 0);
    header->addWidget(m_title, 1);
    column->addLayout(header);

    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("dialogText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->hide();
    QPalette medium = m_text->palette();
    medium.setColor(QPalette::WindowText, Theme::current().bodyMedium);
    m_text->setPalette(medium);
    m_body->addWidget(m_text);
    column->addLayout(m_body);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_buttons = buttons;
    column->addLayout(buttons);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(colours::dialogShadow);
    setGraphicsEffect(shadow);
}

void AppDialog::setTitle(const QString& title) {
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void AppDialog::setTitleIcon(const QString& materialName, const QColor& colour) {
    m_titleIcon->setPixmap(Icons::material(materialName, colour, 24));
    m_titleIcon->setVisible(!materialName.isEmpty());
}

void AppDialog::setText(const QString& text) {
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void AppDialog::addBodyWidget(QWidget* widget) {
    m_body->addWidget(widget);
}

AppButton* AppDialog::addButton(const QString& text, AppButton::Variant variant, AppButton::Tone tone,
                                const QVariant& result) {
    auto* button = new AppButton(text, variant, tone, this);
    m_buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, result] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this, result);
    });
    return button;
}

void AppDialog::setButtonsStacked(bool stacked) {
    m_buttons->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (stacked) {
        // No stretch in a column: every button takes the full width.
        if (QLayoutItem* first = m_buttons->itemAt(0); first && first->spacerItem())
            delete m_buttons->takeAt(0);
    }
}

void AppDialog::setPreferredWidth(int width) {
    m_preferredWidth = width;
    updateGeometry();
}

QString AppDialog::title() const {
    return m_title->text();
}

QString AppDialog::text() const {
    return m_text->text();
}

QSize AppDialog::sizeHint() const {
    const QSize hint = QFrame::sizeHint();
    const int w = std::max(m_preferredWidth, minimumSizeHint().width());
    return QSize(w, hasHeightForWidth() ? heightForWidth(w) : hint.height());
}

} // namespace scanvo
