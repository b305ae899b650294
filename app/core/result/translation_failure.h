#pragma once

#include <QString>

namespace scanvo {

// Why a translation gave no text. `detail` is the technical account for the diagnostic line;
// the user sees only `notice()`.
struct TranslationFailure {
    enum class Kind {
        Unavailable,      // the service is switched off in the startup data
        InvalidAddress,   // no usable http or https address to ask
        RequestFailed,    // no answer: refused, reset, no network, TLS failure
        ServerStatus,     // an answer with a status other than 200
        UnreadableAnswer, // not text in its character set, not JSON, or not of the known shape
        EmptyTranslation, // the answer held no piece of translation
    };

    Kind kind = Kind::RequestFailed;
    QString detail;

    QString notice() const;
};

} // namespace scanvo
