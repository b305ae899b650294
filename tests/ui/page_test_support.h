#pragma once

#include "platform/diagnostics.h"
#include "ui/root/my_app.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace scanvo::test {

// What the root sets up for the whole run: the font, the light theme, fa-IR, right to left.
inline void applyAppLook() {
    Fonts::registerApplicationFonts();
    Theme::apply(*qApp, MyApp::theme());
    QLocale::setDefault(MyApp::appLocale());
    qApp->setLayoutDirection(MyApp::layoutDirectionFor(MyApp::appLocale()));
}

// A window holding a Navigator whose first route is `page`, as the main menu's tab shows it.
class PageWindow {
public:
    explicit PageWindow(QWidget* page, QSize size = QSize(480, 800)) {
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        Notices::instance().setHost(&window);
        navigator->push(page);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the page window was not exposed");
    }
    ~PageWindow() { Notices::instance().clear(); }

    // The button of the dialog or sheet on top whose text is `label`.
    QAbstractButton* topButton(const QString& label) const {
        QWidget* top = navigator->top();
        if (!top || navigator->kindOf(top) == RouteKind::Page)
            return nullptr;
        for (auto* button : top->findChildren<QAbstractButton*>()) {
            if (button->text() == label && button->isVisible())
                return button;
        }
        return nullptr;
    }
    bool overlayOnTop() const {
        return navigator->top() && navigator->kindOf(navigator->top()) != RouteKind::Page;
    }

    QWidget window;
    Navigator* navigator = nullptr;
};

// The message of the notice on screen, or an empty text.
inline QString currentNoticeText() {
    const Notice* notice = Notices::instance().currentNotice();
    return notice ? notice->message : QString();
}

// Collects the diagnostic lines written while it lives.
class DiagnosticLines {
public:
    DiagnosticLines() {
        setDiagnosticSink([this](const QString& line) { lines.append(line); });
    }
    ~DiagnosticLines() { setDiagnosticSink({}); }
    bool contains(const QString& part) const {
        for (const QString& line : lines) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
    QStringList lines;
};

// Saves a picture of `widget` under the build folder's screenshots/.
inline QString saveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(SCANVO_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

} // namespace scanvo::test
