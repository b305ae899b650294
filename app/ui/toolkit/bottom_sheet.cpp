#include "ui/toolkit/bottom_sheet.h"

#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QVBoxLayout>

namespace scanvo {

namespace {
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
} // namespace

BottomSheet::BottomSheet(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("bottomSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(640);
    // Selected by property, not by name: screens give their sheets names of their own.
    setProperty("scanvoSheet", true);
    setStyleSheet(QStringLiteral("*[scanvoSheet=\"true\"] { background: %1; border-top-left-radius: 16px;"
                                 " border-top-right-radius: 16px; }"
                                 "*[scanvoSheetHandle=\"true\"] { background: %2; border-radius: 2px; }")
                      .arg(rgba(Theme::current().card), rgba(colours::grey400)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 20);
    column->setSpacing(12);
    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("bottomSheetHandle"));
    m_handle->setProperty("scanvoSheetHandle", true);
    m_handle->setAttribute(Qt::WA_StyledBackground);
    m_handle->setFixedSize(36, 4);
    column->addWidget(m_handle, 0, Qt::AlignHCenter);
    m_content = new QVBoxLayout;
    m_content->setSpacing(8);
    column->addLayout(m_content);
}

void BottomSheet::addWidget(QWidget* widget) {
    m_content->addWidget(widget);
}

void BottomSheet::setHandleVisible(bool visible) {
    m_handle->setVisible(visible);
}

} // namespace scanvo
