#pragma once

#include "ui/splash/splash_screen_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace scanvo {

class AppButton;
class BusySpinner;

// The first screen: the logo and captions, the status of the start-up checks and the maker's
// website. It cannot be left by the back action, which asks whether to leave the program.
class SplashScreenPage : public QWidget {
    Q_OBJECT
public:
    // The checks' clock, timers and fetch settings are `dependencies` (the run's by default).
    explicit SplashScreenPage(AppContext& context, SplashScreenController::Dependencies dependencies = {},
                              QWidget* parent = nullptr);

    SplashScreenController* controller() const { return m_controller; }

private:
    void updateView();
    void onBack();

    QPointer<SplashScreenController> m_controller;
    QWidget* m_failure = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusMessage = nullptr;
    AppButton* m_retry = nullptr;
    BusySpinner* m_spinner = nullptr;
    QPushButton* m_website = nullptr;
};

} // namespace scanvo
