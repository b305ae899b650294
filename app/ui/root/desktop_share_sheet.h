#pragma once

#include "platform/share_sheet.h"

#include <QPointer>
#include <QUrl>

namespace scanvo {

class Navigator;
class PlatformServices;

// The share sheet of the desktop: a bottom sheet inside the window with "copy" and the usual
// share links (e-mail, Telegram, WhatsApp, X). A link is opened in the system's handler; a
// text that cannot be handed to anything gives a red notice.
class DesktopShareSheet : public ShareSheet {
public:
    // Copies through the clipboard of `services` and opens links through its launcher.
    DesktopShareSheet(PlatformServices& services, Navigator* navigator);
    void shareText(const QString& text) override;

    enum class Target { Email, Telegram, WhatsApp, X };
    // The address that shares `text` with `target`.
    static QUrl shareUrl(Target target, const QString& text);

private:
    PlatformServices& m_services;
    QPointer<Navigator> m_navigator;
};

} // namespace scanvo
