#include "ui/history/ocr_records_page.h"

#include "core/common/run_then_deliver.h"
#include "core/context/app_context.h"
#include "ui/history/ocr_history_controller.h"
#include "ui/history/ocr_record_card_delegate.h"
#include "ui/history/ocr_records_model.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/custom_scroll_behavior.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

QWidget* buildEmptyState(QWidget* parent) {
    auto* empty = new QWidget(parent);
    empty->setObjectName(u"historyEmptyState"_s);
    auto* layout = new QVBoxLayout(empty);
    layout->addStretch();
    auto* icon = new QLabel(empty);
    icon->setPixmap(Icons::material(u"description"_s, colours::grey400, 80, IconStyle::Outlined));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    QLabel* title =
        build::label(u"هیچ سابقه\u200cای وجود ندارد"_s, 18, QFont::Normal, colours::grey700, empty);
    title->setObjectName(u"historyEmptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    QLabel* hint = build::label(u"سوابق تبدیل شما اینجا نمایش داده می\u200cشود"_s, 14, QFont::Normal,
                                colours::grey500, empty);
    hint->setObjectName(u"historyEmptyHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch();
    return empty;
}

} // namespace

OcrRecordsPage::OcrRecordsPage(AppContext& context, Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_clock(std::move(clock))
    , m_store(new OcrHistoryController(context.ocrDatabase(), this)) {
    setObjectName(u"OcrRecordsPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(u"historyTitleBar"_s);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 8, 8);
    QLabel* title = build::label(u"سوابق تبدیل"_s, 20, QFont::Bold, bar);
    title->setObjectName(u"historyTitle"_s);
    barLayout->addWidget(title);
    barLayout->addStretch();
    m_deleteAll = new AppButton(u"حذف همه"_s, AppButton::Variant::Text, AppButton::Tone::Danger, bar);
    m_deleteAll->setObjectName(u"historyDeleteAll"_s);
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { _showDeleteAllConfirmation(); });
    barLayout->addWidget(m_deleteAll);
    layout->addWidget(bar);

    m_body = new QStackedWidget(this);
    m_loading = new QWidget(m_body);
    m_loading->setObjectName(u"historyLoading"_s);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* spinner = new BusySpinner(36, m_loading);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(m_loading);
    m_empty = buildEmptyState(m_body);
    m_body->addWidget(m_empty);

    m_model = new OcrRecordsModel(this);
    m_delegate = new OcrRecordCardDelegate(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(u"historyList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Every card has the same height, so the view lays out any number of them at once and
    // asks only the cards in view to paint.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setAutoFillBackground(false);
    Theme::setPiece(m_list, Theme::Piece::CardList);
    CustomScrollBehavior::apply(m_list);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    connect(m_delegate, &OcrRecordCardDelegate::viewRequested, this, [this](int row) { openRecord(row); });
    connect(m_delegate, &OcrRecordCardDelegate::deleteRequested, this,
            [this](int row) { _showDeleteConfirmation(row); });

    updateView();
    loadRecords();
}

OcrRecordsPage::~OcrRecordsPage() = default;

QDateTime OcrRecordsPage::now() const {
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

int OcrRecordsPage::recordCount() const {
    return m_model->rowCount();
}

void OcrRecordsPage::setState(const std::function<void()>& update) {
    update();
    updateView();
}

void OcrRecordsPage::updateView() {
    const bool hasRecords = m_model->rowCount() > 0;
    m_deleteAll->setVisible(!m_isLoading && hasRecords);
    if (m_isLoading)
        m_body->setCurrentWidget(m_loading);
    else if (!hasRecords)
        m_body->setCurrentWidget(m_empty);
    else
        m_body->setCurrentWidget(m_list);
}

void OcrRecordsPage::loadRecords() {
    m_store->loadRecords([this](Result<QList<QJsonObject>> records) {
        if (!records.ok()) {
            setState([this] { m_isLoading = false; });
            // A failed read must not pass for an empty history.
            Notices::instance().show(u"سوابق تبدیل خوانده نشد"_s, Notice::errorColour());
            return;
        }
        showRecords(std::move(records.value()));
    });
}

void OcrRecordsPage::showRecords(QList<QJsonObject> records) {
    // The pictures of the cards in view are decoded on the thread pool first: the first paint
    // of the list would otherwise decode them in the same turn as laying out every row.
    const qsizetype inView = m_body->height() / OcrRecordCardDelegate::itemHeight + 2;
    runThenDeliver<QList<QImage>>(
        this, [records, inView] { return OcrRecordsModel::coveredThumbnails(records, inView); },
        [this, records](const QList<QImage>& thumbnails) mutable {
            setState([&] {
                m_model->setRecords(std::move(records), now(), thumbnails);
                m_isLoading = false;
            });
        });
}

QString OcrRecordsPage::_formatDate(const QString& createdAt) const {
    return OcrRecordsModel::dateLabel(createdAt, now());
}

void OcrRecordsPage::openRecord(int position) {
    if (position < 0 || position >= m_model->rowCount())
        return;
    const QString text = m_model->index(position).data(OcrRecordsModel::TextRole).toString();
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new OCRResultScreen(m_context, text));
}

void OcrRecordsPage::_showDeleteConfirmation(int position) {
    if (position < 0 || position >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(position);
    const quint64 serial = index.data(OcrRecordsModel::SerialRole).toULongLong();
    const QString idText = index.data(OcrRecordsModel::IdTextRole).toString();
    ConfirmationDialog::ask(this, u"حذف رکورد"_s,
                            u"آیا مطمئن هستید که می\u200cخواهید این رکورد را حذف کنید؟"_s, u"حذف"_s, this,
                            [this, serial, idText](bool confirmed) {
                                // The card may have moved while the dialog was open.
                                const int row = m_model->rowOfSerial(serial);
                                if (confirmed && row >= 0)
                                    deleteRecord(row, idText);
                            });
}

void OcrRecordsPage::deleteRecord(int position, const QString& idText) {
    if (position < 0 || position >= m_model->rowCount())
        return;
    const quint64 serial = m_model->index(position).data(OcrRecordsModel::SerialRole).toULongLong();
    m_store->deleteRecord(idText, [this, serial](Status<> removed) {
        if (!removed.ok()) {
            Notices::instance().show(u"خطا در حذف"_s, Notice::errorColour());
            return;
        }
        setState([&] { m_model->removeRowAt(m_model->rowOfSerial(serial)); });
        Notices::instance().show(u"تبدیل حذف شد"_s, Notice::successColour());
    });
}

void OcrRecordsPage::_showDeleteAllConfirmation() {
    ConfirmationDialog::askDeleteAll(this, this, [this] { removeAllHistory(); });
}

void OcrRecordsPage::removeAllHistory() {
    m_store->deleteAll([this](Status<> removed) {
        if (!removed.ok())
            return;
        setState([this] { m_model->clear(); });
        Notices::instance().show(u"همه تبدیل ها حذف شدند"_s, Notice::successColour());
    });
}

QRect OcrRecordsPage::cardPartRect(int row, CardPart part) const {
    const QRect item = m_list->visualRect(m_model->index(row));
    const auto which = part == CardPart::Card         ? OcrRecordCardDelegate::Part::Card
                       : part == CardPart::ViewButton ? OcrRecordCardDelegate::Part::ViewButton
                                                      : OcrRecordCardDelegate::Part::DeleteButton;
    return OcrRecordCardDelegate::partRect(item, which, m_list->layoutDirection(), m_list->font());
}

} // namespace scanvo
