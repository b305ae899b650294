#include "platform/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace scanvo {

void SystemClipboard::setText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString SystemClipboard::text() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return QString();
}

} // namespace scanvo
