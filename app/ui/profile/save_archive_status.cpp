#include "ui/profile/save_archive_status.h"

#include "core/session/session_keys.h"
#include "platform/secure_storage.h"

namespace scanvo {

bool GetSaveArchiveStatus(SecureStorage& secure) {
    // While the store cannot be read nothing is kept, so the switch shows off.
    if (!secure.isReadable())
        return false;
    const auto stored = secure.read(keys::secure::SaveToHistory);
    return !stored || *stored != QStringLiteral("false");
}

bool SetSaveArchiveStatus(SecureStorage& secure, bool on) {
    return secure.write(keys::secure::SaveToHistory, on ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace scanvo
