#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace scanvo {

class AppContext;
class OcrHistoryController;
class OcrRecordsModel;
class OcrRecordCardDelegate;

// The conversion history: the stored conversions, newest first, each a card that reopens its
// text in the result screen or deletes it; "حذف همه" in the title bar while there are any.
// The records are read once, when the page is made, through the page's OcrHistoryController.
class OcrRecordsPage : public QWidget {
    Q_OBJECT
public:
    // The clock the date labels count from (null: the system's).
    using Clock = std::function<QDateTime()>;

    explicit OcrRecordsPage(AppContext& context, Clock clock = {}, QWidget* parent = nullptr);
    ~OcrRecordsPage() override;

    void loadRecords();
    // Deletes the record of the card at `position` (its "id" as `idText`) from the store, then
    // that card from the page. The card is found again by its identity when the store answers,
    // so a list that changed meanwhile loses the right card, or none when it has gone.
    void deleteRecord(int position, const QString& idText);
    void removeAllHistory();
    QString _formatDate(const QString& createdAt) const;

    bool isLoading() const { return m_isLoading; }
    int recordCount() const;
    QListView* listView() const { return m_list; }
    OcrRecordsModel* model() const { return m_model; }

    // What tests and the preview tap: where a part of the card at `row` lies in the list's
    // viewport.
    enum class CardPart { Card, ViewButton, DeleteButton };
    QRect cardPartRect(int row, CardPart part) const;

    void setState(const std::function<void()>& update);
    void updateView();

private:
    void showRecords(QList<QJsonObject> records);
    void openRecord(int position);
    void _showDeleteConfirmation(int position);
    void _showDeleteAllConfirmation();
    QDateTime now() const;

    AppContext& m_context;
    Clock m_clock;
    bool m_isLoading = true;

    OcrHistoryController* m_store; // the store sequences; the page only draws

    QPushButton* m_deleteAll = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    QListView* m_list = nullptr;
    OcrRecordsModel* m_model = nullptr;
    OcrRecordCardDelegate* m_delegate = nullptr;
};

} // namespace scanvo
