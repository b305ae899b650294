#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace scanvo {

class CropController;

// The crop control: the picture shown whole, turned by the controller's rotation, with the
// crop rectangle over it. The user drags a corner to resize the rectangle (free aspect, at
// least 50 units on the displayed picture) or drags inside it to move it; every change goes
// back to the controller, and the control redraws from the controller. A spinner turns
// while the picture is being decoded, and keeps turning when it cannot be.
class CropControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int outerMargin = 20;
    static constexpr int handleTouchArea = 50;
    static constexpr int cornerArmLength = 20;
    static constexpr int minimumCropSize = 50;

    CropControl(const QByteArray& imageBytes, CropController* controller, QWidget* parent = nullptr);

    bool isLoading() const { return m_preview.isNull(); }
    bool isDragging() const { return m_drag != Drag::None; }
    // Where the turned picture is shown, and the crop rectangle on it, in widget units.
    QRectF pictureRect() const;
    QRectF cropRect() const;

    QSize sizeHint() const override { return {400, 400}; }

signals:
    // The picture has been decoded and is shown.
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, TopLeft, TopRight, BottomLeft, BottomRight, Move };

    void showPicture(const QImage& preview);
    void updateTurnedPicture();
    Drag dragAt(QPointF point) const;
    QRectF draggedRect(QPointF to) const;
    void paintSpinner(QPainter& painter);
    void paintCrop(QPainter& painter, const QRectF& picture, const QRectF& crop);

    QPointer<CropController> m_controller;
    QImage m_preview;
    QImage m_turned;
    int m_turnedDegrees = -1;
    QTimer m_spinnerTimer;
    int m_spinnerAngle = 0;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QRectF m_rectAtDragStart;
};

} // namespace scanvo
