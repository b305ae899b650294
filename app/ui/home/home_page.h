#pragma once

#include "ui/toolkit/route_aware.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QScrollArea;

namespace scanvo {

class AppContext;
class HomePageCooldownOverlay;
class HomePagePickCard;
class PendingTimer;
class PickFlowController;
class RotatingAdBox;
class TimerSource;

// Where the home page takes its time from; a test hands in its own clock and timers.
struct HomePageTime {
    std::function<qint64()> now;   // milliseconds since the epoch; empty: the system clock
    TimerSource* timers = nullptr; // the countdown and the promotions; null: real time
};

// Writes "false" under "FirstTime" in the encrypted store and then in SessionStore. When the
// encrypted write fails the session value is set all the same (with one diagnostic line), so
// that the help does not come back in this run.
void DontShowHelpAgain(AppContext& context);

// The first tab: the converters and tools of the startup data as strips, the promotions, and
// the two cards that start a conversion (pick, crop, cut, upload and convert; or a region of
// the screen), covered by the cooldown overlay while the gateway's delay since the last
// conversion runs. A picture dropped on the page or pasted with Ctrl+V starts the same flow
// at the crop page; so does a capture asked for on the command line or with Ctrl+Shift+S.
// A PDF document, picked, dropped or pasted, first gives the picture of one of its pages.
class HomePage : public QWidget, public RouteAware {
    Q_OBJECT
public:
    HomePage(AppContext& context, QJsonObject startupData, HomePageTime time = {}, QWidget* parent = nullptr);
    ~HomePage() override;

    bool isCooldownActive() const { return m_isCooldownActive; }
    int remainingSeconds() const { return m_remainingSeconds; }
    // From the pick until the sheet has gone (or the flow stopped on the way).
    bool isFlowRunning() const;

    // The pick flow (PickFlowController runs it); the page passes "Gallery".
    void pickImage(const QString& source);
    // The same flow from a region of the screen, taken as the picture "screen.png": the crop
    // page opens with its start button focused.
    void captureScreen();

    QScrollArea* scrollView() const { return m_scroll; }
    RotatingAdBox* adBox() const { return m_adBox; }
    HomePagePickCard* pickCard() const { return m_pickCard; }
    HomePagePickCard* captureCard() const { return m_captureCard; }
    HomePageCooldownOverlay* overlay() const { return m_overlay; }

    // The page is seen again (what stood over it went): the cooldown is checked again, so
    // that coming back from a conversion shows the time left before the next one.
    void didPopNext() override;

signals:
    // The countdown or the overlay changed (tests and previews follow it).
    void cooldownChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildStrip(const QString& name, const QString& key, int part);
    QWidget* buildPickArea();
    void openServices(bool scrollToTools);

    void _checkCooldown();
    void _startCountdown();
    void updateView();

    // A capture asked for by the command line or the key waits until the page is free.
    void takePendingCapture();
    bool acceptsPictures() const;
    static std::optional<QString> droppableFile(const QMimeData* mime);
    void pastePicture();

    AppContext& m_context;
    QJsonObject m_startupData;
    std::function<qint64()> m_now;
    TimerSource* m_timers;
    std::unique_ptr<TimerSource> m_ownTimers;

    bool m_isCooldownActive = false;
    int m_remainingSeconds = 0;
    std::unique_ptr<PendingTimer> m_countdownTimer;
    QString m_firstTime;
    bool m_helpScheduled = false;
    bool m_subscribed = false;
    bool m_followsStack = false;
    PickFlowController* m_flow = nullptr;

    QScrollArea* m_scroll = nullptr;
    RotatingAdBox* m_adBox = nullptr;
    HomePagePickCard* m_pickCard = nullptr;
    HomePagePickCard* m_captureCard = nullptr;
    HomePageCooldownOverlay* m_overlay = nullptr;
};

} // namespace scanvo
