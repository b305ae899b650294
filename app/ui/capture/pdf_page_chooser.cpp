#include "ui/capture/pdf_page_chooser.h"

#include "core/capture/pdf_pages.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

// The tile of a page whose thumbnail is still being rendered (or could not be): a blank
// sheet of the shape of A4 with a thin edge.
QPixmap blankSheet(QSize size) {
    QPixmap sheet(size);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    const QSize page(size.width() - 2, std::min(size.height() - 2, (size.width() - 2) * 297 / 210));
    const QRect rect(QPoint(1, (size.height() - page.height()) / 2), page);
    painter.fillRect(rect, colours::white);
    painter.setPen(colours::sheetEdge);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    return sheet;
}

// The thumbnail on a tile of the list's icon size, with an edge, so pages of any shape line up.
QPixmap tileOf(const QImage& thumbnail, QSize size) {
    if (thumbnail.isNull())
        return blankSheet(size);
    QPixmap tile(size);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    const QImage scaled = thumbnail.scaled(size - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRect rect(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
                     scaled.size());
    painter.drawImage(rect, scaled);
    painter.setPen(colours::sheetEdge);
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
    return tile;
}

} // namespace

PdfPageChooser::PdfPageChooser(const QString& path, int pageCount, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"pdfPageChooser"_s);
    setAutoFillBackground(true);

    QHBoxLayout* titleBar = build::pageTitleBar(this, u"انتخاب صفحه"_s, u"pdfBackButton"_s, u"pdfTitle"_s);

    auto* hint = new QLabel(
        u"این فایل %1 صفحه دارد؛ صفحه‌ای را که می‌خواهید به متن تبدیل شود انتخاب کنید."_s
            .arg(pageCount));
    hint->setObjectName(u"pdfHint"_s);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);

    const QSize tile(kThumbnailWidth, kThumbnailWidth * 297 / 210);
    m_pages = new QListWidget;
    m_pages->setObjectName(u"pdfPageList"_s);
    m_pages->setViewMode(QListView::IconMode);
    m_pages->setMovement(QListView::Static);
    m_pages->setResizeMode(QListView::Adjust);
    m_pages->setWrapping(true);
    m_pages->setUniformItemSizes(true);
    m_pages->setIconSize(tile);
    m_pages->setSpacing(12);
    m_pages->setFrameShape(QFrame::NoFrame);
    m_pages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pages->setCursor(Qt::PointingHandCursor);
    const QIcon blank(blankSheet(tile));
    for (int page = 0; page < pageCount; ++page) {
        auto* item = new QListWidgetItem(blank, u"صفحه %1"_s.arg(page + 1), m_pages);
        item->setData(Qt::UserRole, page);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setToolTip(u"تبدیل صفحه %1"_s.arg(page + 1));
    }
    if (pageCount > 0)
        m_pages->setCurrentRow(0);
    // A click chooses, as Enter does on the page with the focus.
    connect(m_pages, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toInt()); });
    connect(m_pages, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toInt()); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(titleBar);
    column->addWidget(hint);
    column->addWidget(m_pages, 1);
    setFocusProxy(m_pages);

    PdfPages::thumbnails(path, pageCount, kThumbnailWidth * 2, this,
                         [this, tile](int page, QImage thumbnail) {
                             if (QListWidgetItem* item = m_pages->item(page))
                                 item->setIcon(QIcon(tileOf(thumbnail, tile)));
                         });
}

void PdfPageChooser::choose(int page) {
    if (Navigator* navigator = Navigator::of(this))
        navigator->pop(page);
}

} // namespace scanvo
