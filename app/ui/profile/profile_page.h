#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace scanvo {

class AppContext;
class NotificationController;
class ToggleSwitch;

// The settings tab: the history switch, the news and notifications with their unread mark,
// the useful options (API page, support, usage help, rating in a store, sharing) and the
// information and social links.
class ProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePage(AppContext& context, QWidget* parent = nullptr);
    ~ProfilePage() override;

    bool saveToHistory() const { return m_saveToHistory; }
    ToggleSwitch* historySwitch() const { return m_switch; }

    // Deletes the notification `idText` from the store, then the entry that still holds it
    // from the list (found by its id, not by `position`, which may have moved), then
    // refreshes the controller.
    void deleteRecord(int position, const QString& idText);
    void removeAllHistory();
    // Opens the notification at `position` of the list: its mark goes at once.
    void openNotification(int position);
    void _showStoreSelection();
    void _launchStore(const QString& address);

    static QString shareText(const QString& websiteUrl);
    static QString bodyPreview(const QString& body);

    void setState(const std::function<void()>& update);
    void updateView();

private:
    void _loadInitialSwitchStatus();
    void switchTurned(bool on);
    void rebuildNews();
    QWidget* _buildNotifRecordCard(const QJsonObject& record, int position);
    void _showDeleteConfirmation(int position, const QJsonObject& record);
    void _showDeleteAllConfirmation();
    void openSessionAddress(const QString& key);

    QWidget* buildGeneralCard();
    QWidget* buildNewsCard();
    QWidget* buildOptionsCard();
    QWidget* buildLinksCard();

    AppContext& m_context;
    QPointer<NotificationController> notificationController;
    bool m_saveToHistory = false;
    bool m_switchTurned = false;

    ToggleSwitch* m_switch = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QLabel* m_newsEmpty = nullptr;
    QScrollArea* m_newsBox = nullptr;
    QWidget* m_newsRows = nullptr;
    QVBoxLayout* m_newsLayout = nullptr;
};

} // namespace scanvo
