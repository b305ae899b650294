#pragma once

#include <QString>

#include <optional>

// The texts of the upload-and-convert run, exactly as the user sees them.
namespace scanvo::upload_texts {

inline const QString preparing = QStringLiteral(u"در حال آماده سازی برای آپلود...");
// "Uploading: " before the percentage; the run starts at the Persian zero with the Arabic
// percent sign, later reports use ASCII digits.
inline const QString uploadingPrefix = QStringLiteral(u"درحال آپلود: ");
inline const QString uploadingStart = QStringLiteral(u"درحال آپلود: \u06F0\u066A");
inline const QString percentSign = QStringLiteral(u"\u066A");
inline const QString uploaded = QStringLiteral(u"آپلود انجام شد. در حال آماده سازی برای تبدیل...");
inline const QString uploadFailedPrefix = QStringLiteral(u"خطا در آپلود فایل: ");
inline const QString uploadCancelled = QStringLiteral(u"آپلود توسط کاربر لغو شد.");
inline const QString uploadConnectionError =
    QStringLiteral(u"خطا در ارتباط با سرور هنگام آپلود، لطفا اتصال اینترنت خود را بررسی کنید.");
inline const QString uploadUnknownError = QStringLiteral(u"یک خطای ناشناخته در هنگام آپلود رخ داد.");

inline const QString pleaseWait = QStringLiteral(u"لطفا منتظر بمانید...");
inline const QString convertFailedPrefix = QStringLiteral(u"خطا در تبدیل فایل، کد خطا: ");
inline const QString systemError = QStringLiteral(u"خطای سیستمی. لطفا کمی صبر کرده و مجددا امتحان کنید.");
inline const QString convertCancelled = QStringLiteral(u"تبدیل توسط کاربر لغو شد.");
inline const QString convertNoResponse =
    QStringLiteral(u"خطا در ارتباط با سرور هنگام تبدیل: لطفا اتصال اینترنت خود را بررسی کنید");
inline const QString convertBadResponse =
    QStringLiteral(u"خطا در ارتباط با سرور هنگام تبدیل، لطفا اتصال اینترنت خود را بررسی کنید.'");
inline const QString convertUnknownError = QStringLiteral(u"یک خطای ناشناخته در هنگام تبدیل رخ داد.");
inline const QString converted = QStringLiteral(u"فایل با موفقیت تبدیل شد");
// The gateway's "too soon" (429): the wait between two conversions has not ended yet.
inline QString waitForNextConversion(std::optional<int> seconds) {
    if (!seconds)
        return QStringLiteral(u"تا تبدیل بعدی کمی صبر کنید و سپس دوباره امتحان کنید.");
    return QStringLiteral(u"تا تبدیل بعدی ") + QString::number(*seconds) +
           QStringLiteral(u" ثانیه صبر کنید.");
}

// Reasons given to the cancel tokens.
inline const QString uploadCancelReason = QStringLiteral(u"آپلود توسط کاربر لغو شد.");
inline const QString convertCancelReason = QStringLiteral(u"تبدیل توسط کاربر لغو شد.");
inline const QString uploadDisposeReason = QStringLiteral(u"عملیات آپلود به دلیل بسته شدن ویجت لغو شد.");
inline const QString convertDisposeReason = QStringLiteral(u"عملیات تبدیل به دلیل بسته شدن ویجت لغو شد.");

} // namespace scanvo::upload_texts
