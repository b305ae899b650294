#include "gateway_service.h"

#include <sodium.h>

#include <cstdio>

namespace scanvo::gateway {

namespace {

std::string field(const FormFields& fields, const char* name) {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

std::chrono::milliseconds wallClockNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

} // namespace

GatewayService::GatewayService(const GatewayConfig& config, SessionStore& sessions, SpoolFolder& spool,
                               OcrPool& ocr, const StartupData& startupData)
    : m_config(config)
    , m_sessions(sessions)
    , m_spool(spool)
    , m_ocr(ocr)
    , m_startupData(startupData)
    , m_signature(config.signingKey, config.clientToken, config.limits.allowedClockSkew) {}

Answer GatewayService::error(unsigned status, const std::string& message) {
    return {status, nlohmann::json{{"error", message}}};
}

RequestSignature::Verdict GatewayService::checkSignature(std::string_view timestamp,
                                                         std::string_view signature) const {
    return m_signature.check(timestamp, signature, wallClockNow());
}

Answer GatewayService::signatureRefusal(RequestSignature::Verdict verdict) const {
    if (verdict != RequestSignature::Verdict::Stale)
        return error(401, "bad signature");
    // The answer's Date header carries the gateway's time, from which the client learns its offset.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_signature.allowedSkew()).count();
    return error(401, "stale timestamp: the request's time is more than " + std::to_string(seconds) +
                          " s away from the gateway's clock");
}

Answer GatewayService::tooMany(const std::string& message, std::chrono::seconds retryAfter) {
    Answer answer = error(429, message);
    answer.retryAfterSeconds = static_cast<unsigned>(std::max<long long>(1, retryAfter.count()));
    return answer;
}

std::uint64_t GatewayService::uploadChargeSlice() const {
    constexpr std::uint64_t slice = 1u << 20;
    const Allowance& allowance = m_config.limits.uploadBytesPerAddress;
    return allowance.limited() ? std::min(slice, allowance.amount) : slice;
}

Spending GatewayService::chargeUpload(const std::string& address, std::uint64_t bytes) {
    return m_sessions.spend(AddressBudget::UploadBytes, address, bytes, m_config.limits.uploadBytesPerAddress,
                            std::chrono::steady_clock::now());
}

Answer GatewayService::unavailable(const StoreUnavailable& failure) {
    Answer answer = error(503, failure.what());
    answer.retryAfterSeconds = 5;
    return answer;
}

bool GatewayService::clientTokenValid(const FormFields& fields) const {
    const std::string token = field(fields, "token");
    return token.size() == m_config.clientToken.size() &&
           sodium_memcmp(token.data(), m_config.clientToken.data(), token.size()) == 0;
}

bool GatewayService::installationAuthorised(const FormFields& fields) const {
    return m_sessions.tokenValid(field(fields, "UUID"), field(fields, "UToken"));
}

std::chrono::milliseconds GatewayService::cooldown() const {
    return m_startupData.freeConvertDelay();
}

Answer GatewayService::serverStatus(const FormFields& fields, const std::string& address) {
    if (m_config.maintenance)
        return {200, nlohmann::json{{"Status", m_config.maintenanceStatus}}};
    const auto now = std::chrono::steady_clock::now();
    const std::string presented = field(fields, "UUID");
    if (!m_sessions.knows(presented)) {
        const Spending spent = m_sessions.spend(AddressBudget::NewInstallations, address, 1,
                                                m_config.limits.newInstallationsPerAddress, now);
        if (!spent.granted)
            return tooMany("too many new installations from this address", spent.retryAfter);
    }
    const std::optional<Session> session = m_sessions.openSession(presented, now);
    if (!session) {
        Answer answer = error(503, "every installation kept is in use, try again later");
        answer.retryAfterSeconds = 60;
        return answer;
    }
    Answer answer;
    answer.text = m_startupData.answerText(session->uuid, session->token, std::chrono::system_clock::now());
    return answer;
}

Answer GatewayService::uploadFile(const FormFields& fields, std::unique_ptr<SpoolFolder::Upload> upload) {
    if (m_config.maintenance)
        return error(503, "the service is under maintenance");
    if (!installationAuthorised(fields))
        return error(401, "unknown installation or token");
    if (!upload || upload->size() == 0)
        return error(400, "the file part \"UploadFileHandle\" is missing");
    if (!upload->commit())
        return error(500, "the upload could not be stored");
    const std::string name = upload->name();
    std::vector<std::string> dropped;
    try {
        dropped = m_sessions.addUpload(field(fields, "UUID"), name, std::chrono::steady_clock::now());
    } catch (const StoreUnavailable&) {
        m_spool.remove(name); // nobody could ever convert it
        throw;
    }
    for (const std::string& old : dropped)
        m_spool.remove(old);
    return {200, nlohmann::json{{"message", name}}};
}

void GatewayService::giveBack(const std::string& uuid, const std::string& name) {
    const auto now = std::chrono::steady_clock::now();
    for (const std::string& dropped : m_sessions.addUpload(uuid, name, now))
        m_spool.remove(dropped);
    m_sessions.finishConversion(uuid, false, now);
}

GatewayService::Started GatewayService::convertFile(const FormFields& fields, const std::string& address,
                                                    std::function<void(Answer)> done) {
    Started started;
    if (m_config.maintenance) {
        started.immediate = error(503, "the service is under maintenance");
        return started;
    }
    if (!installationAuthorised(fields)) {
        started.immediate = error(401, "unknown installation or token");
        return started;
    }
    const std::string uuid = field(fields, "UUID");
    const std::string name = field(fields, "filename");
    const ClaimResult claim =
        m_sessions.claimUpload(uuid, name, cooldown(), std::chrono::steady_clock::now());
    if (claim == ClaimResult::UnknownFile) {
        started.immediate = error(404, "no such upload");
        return started;
    }
    if (claim == ClaimResult::TooSoon) {
        Answer answer = error(429, "wait for the end of the free conversion delay");
        answer.retryAfterSeconds = static_cast<unsigned>(
            std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(cooldown()).count()));
        started.immediate = std::move(answer);
        return started;
    }
    // Checked after the installation's own cooldown, so that a conversion refused for that
    // costs the address nothing; a new identity per conversion meets this limit instead.
    const Spending spent =
        m_sessions.spend(AddressBudget::Conversions, address, 1, m_config.limits.conversionsPerAddress,
                         std::chrono::steady_clock::now());
    if (!spent.granted) {
        giveBack(uuid, name);
        started.immediate = tooMany("too many conversions from this address", spent.retryAfter);
        return started;
    }
    started.uuid = uuid;
    const bool queued = m_ocr.submit(m_spool.pathOf(name), [this, name, done](const OcrOutcome& outcome) {
        m_spool.remove(name);
        if (outcome.ok)
            done({200, nlohmann::json{{"Status", outcome.text}}});
        else
            done({200, nlohmann::json{{"Status", "ConvertError"}}, 0, outcome.reason});
    });
    if (!queued) {
        // The upload stays for a later try; the claim is given back.
        giveBack(uuid, name);
        started.immediate = error(503, "all recognition workers are busy, try again shortly");
    }
    return started;
}

void GatewayService::conversionEnded(const std::string& uuid, bool textDelivered) {
    m_sessions.finishConversion(uuid, textDelivered, std::chrono::steady_clock::now());
}

void GatewayService::sweep() {
    const auto now = std::chrono::steady_clock::now();
    try {
        for (const std::string& name : m_sessions.takeExpiredUploads(m_config.limits.uploadMaxAge, now))
            m_spool.remove(name);
    } catch (const StoreUnavailable& e) {
        std::fprintf(stderr, "scanvo-gateway: no sweep of the store: %s\n", e.what());
    }
    // Uploads of installations the store has given up are swept by their age as well.
    m_spool.sweep(m_config.limits.uploadMaxAge, now);
}

} // namespace scanvo::gateway
