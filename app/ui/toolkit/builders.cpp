#include "ui/toolkit/builders.h"

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace scanvo::build {

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    frame->setAttribute(Qt::WA_StyledBackground);
    return frame;
}

QFrame* busyCard(const QString& text, const QString& name, const QString& textName) {
    QFrame* frame = card(nullptr);
    frame->setObjectName(name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(12);
    auto* icon = new QLabel(frame);
    icon->setPixmap(Icons::material(QStringLiteral("hourglass_empty"), Theme::current().primary, 24));
    row->addWidget(icon);
    QLabel* title = label(text, 15, QFont::Normal, frame);
    title->setObjectName(textName);
    row->addWidget(title);
    return frame;
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    l->setFont(font);
    return l;
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& colour,
              QWidget* parent) {
    QLabel* l = label(text, pixelSize, weight, parent);
    // A widget takes its parent's foreground role: inside a button it would draw in ButtonText.
    l->setForegroundRole(QPalette::WindowText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

QFrame* separator(Qt::Orientation orientation, const QColor& colour, QWidget* parent) {
    auto* line = new QFrame(parent);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    line->setAutoFillBackground(true);
    return line;
}

QScrollArea* verticalScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

QToolButton* iconButton(const QString& icon, const QColor& colour, int size, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(Icons::materialIcon(icon, colour, size));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QHBoxLayout* pageTitleBar(QWidget* page, const QString& title, const QString& backName,
                          const QString& titleName) {
    // Right to left, the back arrow points right, at the leading side.
    QToolButton* back = iconButton(QStringLiteral("arrow_forward"), Theme::current().bodyLarge, 24, nullptr);
    back->setObjectName(backName);
    back->setToolTip(QStringLiteral(u"بازگشت"));
    QObject::connect(back, &QToolButton::clicked, page, [page] {
        if (Navigator* navigator = Navigator::of(page))
            navigator->close(page);
    });
    auto* heading = new QLabel(title);
    heading->setObjectName(titleName);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    Fonts::scale(font, 1.25);
    font.setBold(true);
    heading->setFont(font);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    bar->addWidget(back);
    bar->addWidget(heading, 1);
    bar->addSpacing(back->sizeHint().width());
    return bar;
}

} // namespace scanvo::build
