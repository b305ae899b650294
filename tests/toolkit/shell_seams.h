#pragma once

#include "platform/clipboard_service.h"
#include "platform/screen_query.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QUrl>
#include <QWidget>

// Seams for the shell's tests: a display of a chosen size, a window manager that does what a
// real one does to a Qt window and keeps the options it was given, and recording clipboard and
// launcher services.
namespace scanvo::test {

class FixedScreen : public ScreenQuery {
public:
    explicit FixedScreen(QSize size)
        : size(size) {}
    QSize primaryDisplaySize() override { return size; }
    QSize size;
};

class QtWindowSeam : public WindowManager {
public:
    void apply(QWidget* window, const WindowOptions& options) override {
        applied.append(options);
        window->showNormal();
        window->hide();
        window->resize(options.size);
        if (options.centre && window->screen()) {
            const QRect area = window->screen()->availableGeometry();
            window->move(area.center() - QPoint(options.size.width() / 2, options.size.height() / 2));
        }
        window->setMinimumSize(options.minimumSize);
    }
    void showAndFocus(QWidget* window) override {
        window->show();
        window->activateWindow();
        ++shown;
    }
    QList<WindowOptions> applied;
    int shown = 0;
};

class RecordingClipboard : public ClipboardService {
public:
    void setText(const QString& text) override { m_text = text; }
    QString text() const override { return m_text; }
    QString m_text;
};

class RecordingLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& url, LaunchMode mode) override {
        launched.append(url);
        modes.append(mode);
        return answer;
    }
    QList<QUrl> launched;
    QList<LaunchMode> modes;
    bool answer = true;
};

} // namespace scanvo::test
