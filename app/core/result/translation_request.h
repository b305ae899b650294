#pragma once

#include "core/common/async.h"
#include "core/common/result.h"
#include "core/result/translation_failure.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace scanvo {

// The address asked for a translation: `baseUrl` (the endpoint with its query begun), then
// "&sl=", the source code, "&tl=", the target code, "&q=" and the text as a URI component.
// Only an http or https address with a host is accepted.
Result<QUrl, TranslationFailure> translationUrl(const QString& baseUrl, const QString& source,
                                                const QString& target, const QString& text);

// One unsigned GET to the translation endpoint, through an HTTP client of its own that is
// closed after it. `done` receives the translation or the failure, later and on the
// context's thread; when the context is destroyed first, the request is abandoned and
// `done` never runs. A request without a whole answer by `deadline` (counted from sending, not
// from the last byte) fails as a failed request, so its in-progress notice never stays for
// good. A failure's technical account is written as a diagnostic line.
class TranslationRequest {
public:
    static constexpr std::chrono::milliseconds defaultDeadline{30000};

    static void start(const QString& baseUrl, const QString& source, const QString& target,
                      const QString& text, QObject* context, Completion<QString, TranslationFailure> done,
                      std::chrono::milliseconds deadline = defaultDeadline);
};

} // namespace scanvo
