#pragma once

#include "core/capture/crop_controller.h"
#include "ui/capture/crop_control.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

namespace scanvo {

class AppContext;
struct SessionGlobals;

// The crop page: the picked picture in the crop control, two quarter-turn buttons and
// "شروع تبدیل". Confirming pops the page with a CropSelection (the rectangle in fractions of
// the turned picture, and the turn); the back button and the navigator's back action pop it
// without a result.
class CropPage : public QWidget {
    Q_OBJECT
public:
    CropPage(AppContext& context, QByteArray imageBytes, QWidget* parent = nullptr);

    CropController* controller() const { return m_controller; }
    // Puts the keyboard on "شروع تبدیل", so that Enter starts the conversion (a region just
    // taken from the screen is cut already).
    void focusStartButton();

private:
    void initState(const SessionGlobals& globals);
    void confirm();

    QByteArray m_imageBytes;
    QPointer<CropController> m_controller;
    QPointer<CropControl> m_control;
    QPointer<QWidget> m_start;
};

} // namespace scanvo
