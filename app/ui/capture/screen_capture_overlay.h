#pragma once

#include "platform/screen_grabber.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <optional>

namespace scanvo {

// One screen of the capture overlay: the screen's frozen picture under a light dimming,
// covering the screen. The user drags a rectangle with the crosshair; the rectangle shows
// the picture undimmed, with its size in the screen's physical pixels beside it.
class ScreenCaptureSurface : public QWidget {
    Q_OBJECT
public:
    explicit ScreenCaptureSurface(ScreenShot shot, QWidget* parent = nullptr);

    const ScreenShot& shot() const { return m_shot; }
    // The rectangle being dragged, in this surface's logical units; empty when none.
    QRect selection() const;
    // Its size in the screen's physical pixels, as the label shows it ("450 × 60").
    QString sizeText() const;

signals:
    void selected(QImage region);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScreenShot m_shot;
    std::optional<QPoint> m_anchor;
    QPoint m_current;
};

// The capture overlay over every screen, one surface each. It reports one region or one
// cancel (Escape, or the right mouse button), then hides its surfaces.
class ScreenCaptureOverlay : public QObject {
    Q_OBJECT
public:
    explicit ScreenCaptureOverlay(const QList<ScreenShot>& screens, QObject* parent = nullptr);
    ~ScreenCaptureOverlay() override;

    void show();
    const QList<ScreenCaptureSurface*>& surfaces() const { return m_surfaces; }

signals:
    void selected(QImage region);
    void cancelled();

private:
    void finish();

    QList<ScreenCaptureSurface*> m_surfaces;
    bool m_finished = false;
};

} // namespace scanvo
