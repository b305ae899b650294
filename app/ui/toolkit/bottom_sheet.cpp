#include "ui/toolkit/bottom_sheet.h"

#include "ui/toolkit/theme.h"

#include <QVBoxLayout>

namespace scanvo {

BottomSheet::BottomSheet(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("bottomSheet"));
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(640);
    // Styled by piece, not by name: screens give their sheets names of their own.
    Theme::setPiece(this, Theme::Piece::Sheet);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 20);
    column->setSpacing(12);
    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("bottomSheetHandle"));
    Theme::setPiece(m_handle, Theme::Piece::SheetHandle);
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
