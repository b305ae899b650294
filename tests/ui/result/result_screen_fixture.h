#pragma once

#include "platform/clipboard_service.h"
#include "platform/haptics.h"
#include "platform/platform_services.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"
#include "support/recording_url_launcher.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace scanvo::test {

// Seams that record what the result screen asked of the platform.
class RecordingClipboard : public ClipboardService {
public:
    void setText(const QString& text) override {
        m_text = text;
        ++sets;
    }
    QString text() const override { return m_text; }
    int sets = 0;

private:
    QString m_text;
};

class RecordingShareSheet : public ShareSheet {
public:
    void shareText(const QString& text) override { shared.append(text); }
    QStringList shared;
};

class RecordingHaptics : public Haptics {
public:
    void lightImpact() override { ++light; }
    void mediumImpact() override { ++medium; }
    int light = 0;
    int medium = 0;
};

struct PlatformSeams {
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<RecordingShareSheet> share = std::make_shared<RecordingShareSheet>();
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();

    void install(PlatformServices& services) const {
        services.setClipboard(clipboard);
        services.setShareSheet(share);
        services.setHaptics(haptics);
        services.setUrlLauncher(launcher);
    }
};

// Types `text` one character at a time, as a keyboard with that layout would (QTest's own
// key clicks know ASCII only).
inline void typeInto(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// A window with a Navigator whose top route is the result screen, as the upload sheet or
// the history page leave it.
class ResultWindow {
public:
    ResultWindow(AppContext& context, const QString& text, QSize size = QSize(480, 800)) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        Notices::instance().setHost(&window);
        navigator->push(new QWidget);
        screen = new OCRResultScreen(context, text);
        navigator->push(screen);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the result window was not exposed");
    }

    template <typename T>
    T* find(const QString& objectName) const {
        return screen->findChild<T*>(objectName);
    }
    // The content of the topmost dialog, when it is a T.
    template <typename T>
    T* dialog() const {
        return qobject_cast<T*>(navigator->top());
    }
    // A tap on the scrim, outside the dialog on top.
    void tapOutside() const {
        QWidget* overlay = navigator->top();
        while (overlay && overlay->parentWidget() != navigator)
            overlay = overlay->parentWidget();
        if (overlay)
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    }

    QWidget window;
    Navigator* navigator = nullptr;
    QPointer<OCRResultScreen> screen;
};

} // namespace scanvo::test
