#pragma once

#include "gateway_config.h"
#include "ocr_pool.h"
#include "request_signature.h"
#include "session_store.h"
#include "spool_folder.h"
#include "startup_data.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace scanvo::gateway {

struct Answer {
    unsigned status = 200;
    nlohmann::json body;
    unsigned retryAfterSeconds = 0; // sent as Retry-After when not 0
    std::string logNote;            // why, for the request log (never a secret or the text)
    std::string text;               // the body already written out; `body` is not used then
};

using FormFields = std::map<std::string, std::string>;

// The commands of the gateway path, apart from HTTP: who may ask, and what is answered.
class GatewayService {
public:
    GatewayService(const GatewayConfig& config, SessionStore& sessions, SpoolFolder& spool, OcrPool& ocr,
                   const StartupData& startupData);

    // Header stage: "X-Timestamp" and "X-Signature". Checked before any body is read.
    RequestSignature::Verdict checkSignature(std::string_view timestamp, std::string_view signature) const;
    // The refusal of a request whose signature check did not pass.
    Answer signatureRefusal(RequestSignature::Verdict verdict) const;
    // Body stage: the form field "token".
    bool clientTokenValid(const FormFields& fields) const;

    // UploadFile and ConvertFile: "UToken" is the token issued to "UUID".
    bool installationAuthorised(const FormFields& fields) const;

    bool maintenance() const { return m_config.maintenance; }
    // Empty while the store answers (the health check), else why not.
    std::string unreachableReason() { return m_sessions.unreachableReason(); }

    // `address` is the client's, as the per-address budgets key it.
    Answer serverStatus(const FormFields& fields, const std::string& address);
    std::unique_ptr<SpoolFolder::Upload> beginUpload() { return m_spool.begin(); }
    // `upload` is the file part, already written to the spool (null when the part is missing).
    Answer uploadFile(const FormFields& fields, std::unique_ptr<SpoolFolder::Upload> upload);

    // ConvertFile answers at once (refusals) or later through `done`, called once on another
    // thread with the answer. When a text answer was given, the caller reports with
    // `conversionEnded` whether it reached the client, which starts the cooldown.
    struct Started {
        std::optional<Answer> immediate;
        std::string uuid; // the installation whose conversion runs
    };
    Started convertFile(const FormFields& fields, const std::string& address,
                        std::function<void(Answer)> done);
    void conversionEnded(const std::string& uuid, bool textDelivered);

    // Deletes uploads left unconverted past their age.
    void sweep();

    // UploadFile: the address's budget of bytes written to the spool, spent in slices.
    std::uint64_t uploadChargeSlice() const;
    Spending chargeUpload(const std::string& address, std::uint64_t bytes);

    static Answer error(unsigned status, const std::string& message);
    static Answer tooMany(const std::string& message, std::chrono::seconds retryAfter); // 429
    // 503 with the store's reason; the client may try again shortly.
    static Answer unavailable(const StoreUnavailable& failure);

private:
    std::chrono::milliseconds cooldown() const;
    // A granted claim that is not converted after all: the upload is pending again.
    void giveBack(const std::string& uuid, const std::string& name);

    const GatewayConfig& m_config;
    SessionStore& m_sessions;
    SpoolFolder& m_spool;
    OcrPool& m_ocr;
    const StartupData& m_startupData;
    RequestSignature m_signature;
};

} // namespace scanvo::gateway
