#pragma once

#include <QStyledItemDelegate>

namespace scanvo {

// Draws one history card (the thumbnail, the two-line preview or "متن خالی", the buttons
// "مشاهده" and "حذف", the date label) and turns clicks on it into requests. The cards are
// painted, not built from widgets, so a list of any length costs only the cards in view.
class OcrRecordCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { Card, ViewButton, DeleteButton };
    // Every card's height, margins included.
    static constexpr int itemHeight = 120;

    explicit OcrRecordCardDelegate(QObject* parent = nullptr);

    // Where a part of the card lies inside an item rectangle, for the given direction.
    static QRect partRect(const QRect& itemRect, Part part, Qt::LayoutDirection direction, const QFont& font);
    static QString viewLabel();
    static QString deleteLabel();
    static QString emptyTextLabel();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void viewRequested(int row);
    void deleteRequested(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace scanvo
