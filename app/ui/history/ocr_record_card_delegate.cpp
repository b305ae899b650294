#include "ui/history/ocr_record_card_delegate.h"

#include "ui/history/ocr_records_model.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

constexpr int kOuterMargin = 16; // around the list, and between cards
constexpr int kGap = 8;
constexpr int kPadding = 12;
constexpr int kButtonHeight = 28;
constexpr int kIconSize = 16;

const QColor kViewColour = colours::blue500;
const QColor kDeleteColour = colours::red500;
const QColor kTextColour = colours::grey900;
const QColor kGreyText = colours::grey500;

QRect cardRect(const QRect& item) {
    return item.adjusted(kOuterMargin, kGap / 2, -kOuterMargin, -kGap / 2);
}

// A rectangle laid out from the reading start of `area`.
QRect fromStart(const QRect& area, int startOffset, int top, int width, int height,
                Qt::LayoutDirection direction) {
    const int left =
        direction == Qt::RightToLeft ? area.right() + 1 - startOffset - width : area.left() + startOffset;
    return QRect(left, top, width, height);
}

QRect thumbnailRect(const QRect& card, Qt::LayoutDirection direction) {
    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    return fromStart(inner, 0, inner.top(), OcrRecordsModel::thumbnailSize, OcrRecordsModel::thumbnailSize,
                     direction);
}

QRect columnRect(const QRect& card, Qt::LayoutDirection direction) {
    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const int offset = OcrRecordsModel::thumbnailSize + kPadding;
    return fromStart(inner, offset, inner.top(), inner.width() - offset, inner.height(), direction);
}

int buttonWidth(const QString& label, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(label) + kIconSize + 4 + 2 * 10;
}

QFont buttonFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

void paintButton(QPainter* painter, const QRect& rect, const QColor& colour, const QString& icon,
                 const QString& label, const QFont& font, Qt::LayoutDirection direction) {
    QColor pale = colour;
    pale.setAlpha(26);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pale);
    painter->drawRoundedRect(rect, 8, 8);
    const QRect inner = rect.adjusted(10, 0, -10, 0);
    const QRect iconRect =
        fromStart(inner, 0, rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize, direction);
    painter->drawPixmap(iconRect, Icons::material(icon, colour, kIconSize));
    const QRect labelRect =
        fromStart(inner, kIconSize + 4, rect.top(), inner.width() - kIconSize - 4, rect.height(), direction);
    painter->setPen(colour);
    painter->setFont(font);
    painter->drawText(labelRect, Qt::AlignVCenter | Qt::AlignHCenter, label);
}

// The text in at most two lines of `rect`, the second cut with an ellipsis when it runs on.
void paintTwoLines(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                   Qt::LayoutDirection direction) {
    const QFontMetrics metrics(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, lines.size() * metrics.lineSpacing()));
        lines.append(line);
    }
    layout.endLayout();
    if (lines.isEmpty())
        return;
    const bool runsOn = lines.last().textStart() + lines.last().textLength() < text.size();
    if (!runsOn || lines.size() < 2) {
        layout.draw(painter, rect.topLeft());
        return;
    }
    lines.first().draw(painter, rect.topLeft());
    const QString rest = text.mid(lines.last().textStart());
    const QRect second(rect.left(), rect.top() + metrics.lineSpacing(), rect.width(), metrics.lineSpacing());
    painter->drawText(second, int(option.alignment()) | Qt::AlignAbsolute | Qt::AlignVCenter,
                      metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

} // namespace

OcrRecordCardDelegate::OcrRecordCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QString OcrRecordCardDelegate::viewLabel() {
    return u"مشاهده"_s;
}

QString OcrRecordCardDelegate::deleteLabel() {
    return u"حذف"_s;
}

QString OcrRecordCardDelegate::emptyTextLabel() {
    return u"متن خالی"_s;
}

QRect OcrRecordCardDelegate::partRect(const QRect& itemRect, Part part, Qt::LayoutDirection direction,
                                      const QFont& font) {
    const QRect card = cardRect(itemRect);
    if (part == Part::Card)
        return card;
    const QRect column = columnRect(card, direction);
    const QFont small = buttonFont(font);
    const int top = column.bottom() + 1 - kButtonHeight;
    const int viewWidth = buttonWidth(viewLabel(), small);
    if (part == Part::ViewButton)
        return fromStart(column, 0, top, viewWidth, kButtonHeight, direction);
    return fromStart(column, viewWidth + kGap, top, buttonWidth(deleteLabel(), small), kButtonHeight,
                     direction);
}

QSize OcrRecordCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), itemHeight);
}

void OcrRecordCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const Qt::LayoutDirection direction = option.direction;
    const QRect card = cardRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card: white, rounded, with a faint edge in place of a shadow.
    painter->setPen(colours::cardEdge);
    painter->setBrush(Theme::current().card);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    // The picture, or a neutral placeholder of the same size.
    const QRect thumb = thumbnailRect(card, direction);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    const QImage picture = index.data(OcrRecordsModel::ThumbnailRole).value<QImage>();
    painter->save();
    painter->setClipPath(clip);
    if (!picture.isNull()) {
        painter->drawImage(thumb, picture);
    } else {
        painter->fillRect(thumb, colours::grey200);
        const int iconSize = 28;
        painter->drawPixmap(
            QRect(thumb.center() - QPoint(iconSize / 2, iconSize / 2), QSize(iconSize, iconSize)),
            Icons::material(u"image"_s, colours::grey400, iconSize));
    }
    painter->restore();

    // The preview, two lines at most.
    const QRect column = columnRect(card, direction);
    const QString preview = index.data(OcrRecordsModel::PreviewRole).toString();
    QFont textFont = option.font;
    textFont.setPixelSize(14);
    const QRect textRect(column.left(), column.top(), column.width(), column.height() - kButtonHeight - 4);
    if (preview.isEmpty()) {
        painter->setPen(kGreyText);
        painter->setFont(textFont);
        painter->drawText(textRect,
                          Qt::AlignTop | Qt::AlignAbsolute |
                              (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                          emptyTextLabel());
    } else {
        painter->setPen(kTextColour);
        paintTwoLines(painter, textRect, preview, textFont, direction);
    }

    // The buttons at the start of the last row, the date label at its end.
    const QFont small = buttonFont(option.font);
    const QRect viewRect = partRect(option.rect, Part::ViewButton, direction, option.font);
    const QRect deleteRect = partRect(option.rect, Part::DeleteButton, direction, option.font);
    paintButton(painter, viewRect, kViewColour, u"visibility"_s, viewLabel(), small, direction);
    paintButton(painter, deleteRect, kDeleteColour, u"delete"_s, deleteLabel(), small, direction);
    QFont dateFont = option.font;
    dateFont.setPixelSize(12);
    painter->setFont(dateFont);
    painter->setPen(colours::grey600);
    const QRect dateRect(column.left(), viewRect.top(), column.width(), kButtonHeight);
    painter->drawText(dateRect,
                      Qt::AlignVCenter | Qt::AlignAbsolute |
                          (direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight),
                      index.data(OcrRecordsModel::DateLabelRole).toString());
    painter->restore();
}

bool OcrRecordCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                        const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    if (partRect(option.rect, Part::DeleteButton, option.direction, option.font).contains(at)) {
        emit deleteRequested(index.row());
        return true;
    }
    // "مشاهده" and a tap anywhere else on the card do the same.
    if (partRect(option.rect, Part::Card, option.direction, option.font).contains(at)) {
        emit viewRequested(index.row());
        return true;
    }
    return false;
}

} // namespace scanvo
