#pragma once

#include <QWidget>

class QLabel;

namespace scanvo {

class AppButton;

// What lies over the pick card while the cooldown runs: half-transparent white over the
// blurred card, the gateway's sentence with its link beside it, and the seconds left.
// It takes every click, so the card under it cannot be used.
class HomePageCooldownOverlay : public QWidget {
    Q_OBJECT
public:
    // The sentence and the link label come from the gateway: shown as plain text.
    HomePageCooldownOverlay(const QString& waitText, const QString& waitLinkText, QWidget* parent = nullptr);

    void setRemainingSeconds(int seconds);
    QString countdownText() const;
    AppButton* link() const { return m_link; }

signals:
    void linkActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_waitText;
    AppButton* m_link;
    QLabel* m_countdown;
};

} // namespace scanvo
