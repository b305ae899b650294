#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace scanvo {

class AppDialog;

// The question every destructive action asks first: a title, a text, the grey button "لغو"
// that only closes it, and the red button `confirmLabel` that confirms. A tap outside and the
// back action close it too. `done` gets true only for the red button; it runs after the
// dialog has closed, and not at all when `context` has gone. Null when `from` is in no
// navigator.
class ConfirmationDialog {
public:
    static AppDialog* ask(QWidget* from, const QString& title, const QString& text,
                          const QString& confirmLabel, QObject* context,
                          std::function<void(bool confirmed)> done);

    // "حذف همه" over a whole list: `confirmed` runs only when the user confirms.
    static AppDialog* askDeleteAll(QWidget* from, QObject* context, std::function<void()> confirmed);

    static QString cancelLabel();
};

} // namespace scanvo
