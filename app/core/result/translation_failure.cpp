#include "core/result/translation_failure.h"

namespace scanvo {

using namespace Qt::StringLiterals;

QString TranslationFailure::notice() const {
    // The failures without a notice of their own get a short phrase after the common
    // beginning; what went wrong technically goes to the diagnostic line only.
    const QString failedPrefix = u"خطا در ترجمه: "_s;
    switch (kind) {
    case Kind::Unavailable:
        return u"سرویس ترجمه در دسترس نمی باشد. لطفا دقایقی دیگر مراجعه فرمایید."_s;
    case Kind::ServerStatus:
        return u"خطا در ارتباط با سرور"_s;
    case Kind::EmptyTranslation:
        return u"خطا در ترجمه متن"_s;
    case Kind::InvalidAddress:
        return failedPrefix + u"نشانی سرویس ترجمه درست نیست"_s;
    case Kind::RequestFailed:
        return failedPrefix + u"ارتباط با سرویس ترجمه برقرار نشد"_s;
    case Kind::UnreadableAnswer:
        return failedPrefix + u"پاسخ سرویس ترجمه قابل خواندن نیست"_s;
    }
    return failedPrefix + u"ارتباط با سرویس ترجمه برقرار نشد"_s;
}

} // namespace scanvo
