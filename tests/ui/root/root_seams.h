#pragma once

#include "desktop/widget_window_manager.h"
#include "platform/documents_folder.h"
#include "platform/screen_query.h"

#include <QList>
#include <QTemporaryDir>

// Seams for the shell's tests: a display of a chosen size, a documents folder of the test's
// own, and the real window manager with a record of the options it was given.
namespace scanvo::test {

class FixedScreen : public ScreenQuery {
public:
    explicit FixedScreen(QSize displaySize)
        : size(displaySize) {}
    QSize primaryDisplaySize() override { return size; }
    QSize size;
};

// The record files of the controllers the root registers go to the test's own folder.
class TemporaryDocuments : public DocumentsFolder {
public:
    std::optional<QString> path() override { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

class RecordingWindowManager : public WidgetWindowManager {
public:
    void apply(QWidget* window, const WindowOptions& options) override {
        applied.append(options);
        WidgetWindowManager::apply(window, options);
    }
    void showAndFocus(QWidget* window) override {
        ++shown;
        WidgetWindowManager::showAndFocus(window);
    }
    QList<WindowOptions> applied;
    int shown = 0;
};

} // namespace scanvo::test
