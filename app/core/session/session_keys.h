#pragma once

#include <QString>

// Every key of the three stores, by store, as the program writes them. A reader that finds
// nothing (or another type) applies the default named beside the key.
namespace scanvo::keys {

// The application's version number, sent as "AppVersion" and compared with the gateway's
// version numbers.
inline constexpr int appVersionNumber = 21;

// Encrypted key/value store (text values).
namespace secure {
// Installation identifier from the gateway; requests send "NONE" while it is absent.
inline const QString UUID = QStringLiteral("UUID");
// "true"/"false": the first-use help is still to be shown; absent counts as "true".
inline const QString FirstTime = QStringLiteral("FirstTime");
// "true"/"false": store conversions in the history; only exactly "false" turns it off.
inline const QString SaveToHistory = QStringLiteral("SaveToHistory");
// Milliseconds since the epoch as decimal text; absent or not an integer: no cooldown.
inline const QString LastConversionTime = QStringLiteral("last_conversion_time");
} // namespace secure

// Preferences store (typed values).
namespace prefs {
// List of text: ids of deleted news and push messages; absent counts as empty.
inline const QString DeletedMessages = QStringLiteral("deletedMessages");
// Boolean, written only as true: the optional update dialog for `version` is suppressed.
inline QString doNotShowUpdateDialogFor(int version) {
    return QStringLiteral("do_not_show_update_dialog_for_") + QString::number(version);
}
// Boolean: the result screen shows the text as paragraphs (true) or with its lines as
// recognised (false or absent).
inline const QString ResultAsParagraphs = QStringLiteral("result_as_paragraphs");
} // namespace prefs

// SessionStore (in memory, filled by the startup fetch).
namespace session {
inline const QString Token = QStringLiteral("Token");
inline const QString ConvertDelay = QStringLiteral("ConvertDelay");
inline const QString TranslateEnabled = QStringLiteral("TranslateEnabled");
inline const QString TranslateUrl = QStringLiteral("TranslateUrl");
inline const QString SupportURL = QStringLiteral("SupportURL");
inline const QString ApiPage = QStringLiteral("ApiPage");
inline const QString AboutusURL = QStringLiteral("AboutusURL");
inline const QString ConvertPageAdsTitle = QStringLiteral("ConvertPageAds_title");
inline const QString ConvertPageAdsSubtitle = QStringLiteral("ConvertPageAds_subtitle");
inline const QString ConvertPageAdsUrl = QStringLiteral("ConvertPageAds_url");
inline const QString FirstTime = QStringLiteral("FirstTime");
inline const QString FirebaseToken = QStringLiteral("FirebaseToken");
} // namespace session

} // namespace scanvo::keys
