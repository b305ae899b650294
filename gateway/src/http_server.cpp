#include "http_server.h"

#include "ocr_pool.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sodium.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace scanvo::gateway {

namespace {

constexpr const char* gatewayPath = "/api/scanvoapp/dart/getway";
constexpr const char* staticPrefix = "/static/";
constexpr const char* healthPath = "/health";
constexpr const char* fileField = "UploadFileHandle";
constexpr std::size_t maxFields = 32;
constexpr std::size_t postBufferSize = 16 * 1024;
// Room for the multipart framing and the text fields around a file of the largest size.
constexpr std::uint64_t bodyOverhead = 64 * 1024;
constexpr std::uint64_t chunkedDrain = 16ull << 20;
constexpr std::uint64_t unsignedDrain = 1ull << 20;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// What the log may show of a path the client chose: printable, short.
std::string loggable(const std::string& path) {
    std::string out;
    for (const char c : path.substr(0, 160))
        out.push_back(c >= 0x21 && c <= 0x7e ? c : '?');
    return out;
}

const char* header(MHD_Connection* connection, const char* name) {
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
}

// Every X-Forwarded-For line of the request in the order received, joined by commas.
std::string forwardedFor(MHD_Connection* connection) {
    std::string joined;
    MHD_get_connection_values(
        connection, MHD_HEADER_KIND,
        [](void* out, MHD_ValueKind, const char* key, const char* value) {
            if (key && value && strcasecmp(key, "X-Forwarded-For") == 0) {
                auto& text = *static_cast<std::string*>(out);
                text.append(text.empty() ? "" : ",").append(value);
            }
            return MHD_YES;
        },
        &joined);
    return joined;
}

// The client's address as the per-address budgets key it: the peer's, or the one a trusted
// proxy forwarded.
std::string budgetKeyOf(MHD_Connection* connection, const TrustedProxies& proxies) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const std::optional<IpAddress> peer = IpAddress::of(info ? info->client_addr : nullptr);
    if (!peer)
        return "-";
    if (proxies.empty() || !proxies.contains(*peer))
        return peer->budgetKey();
    return proxies.client(*peer, forwardedFor(connection)).budgetKey();
}

} // namespace

struct HttpServer::Request {
    HttpServer* server = nullptr;
    bool begun = false;
    MHD_Connection* connection = nullptr;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string method;
    std::string path;
    std::string address; // the client's, as the per-address budgets key it
    std::string command = "-";
    unsigned status = 0;
    unsigned timeoutSet = 0; // the connection's idle time-out as this request last set it

    // Gateway path
    MHD_PostProcessor* post = nullptr;
    std::optional<Answer> refusal; // decided while the body was read
    bool declaredLength = false;
    std::uint64_t discarded = 0;
    FormFields fields;
    std::unique_ptr<SpoolFolder::Upload> upload;
    bool fileSeen = false;
    std::uint64_t uploadCharged = 0; // of the address's upload budget
    std::uint64_t bodyBytes = 0;

    // ConvertFile, while the connection is suspended
    std::mutex mutex;
    bool suspended = false;
    std::optional<Answer> result;
    std::string convertingUuid;
    bool textAnswer = false;
    std::string logNote;

    ~Request() {
        if (post)
            MHD_destroy_post_processor(post);
    }
};

// C entry points of libmicrohttpd.
struct HttpCallbacks {
    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char*, const char* uploadData, std::size_t* uploadDataSize,
                                void** context) {
        auto* server = static_cast<HttpServer*>(self);
        auto* request = static_cast<HttpServer::Request*>(*context);
        if (!request) {
            request = new HttpServer::Request;
            request->server = server;
            request->connection = connection;
            request->method = method;
            request->path = url;
            request->address = budgetKeyOf(connection, server->m_config.trustedProxies);
            *context = request;
            bool first = false;
            {
                std::lock_guard lock(server->m_mutex);
                first = server->m_inFlight++ == 0;
            }
            // Only shutting down waits, for no request or for a first one.
            if (first)
                server->m_idle.notify_all();
        }
        return server->handle(*request, uploadData, uploadDataSize) ? MHD_YES : MHD_NO;
    }

    static void onCompleted(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode reason) {
        auto* request = static_cast<HttpServer::Request*>(*context);
        if (!request)
            return;
        *context = nullptr;
        static_cast<HttpServer*>(self)->completed(*request, reason == MHD_REQUEST_TERMINATED_COMPLETED_OK);
        delete request;
    }

    static MHD_Result onField(void* cls, MHD_ValueKind, const char* key, const char* filename, const char*,
                              const char*, const char* data, std::uint64_t offset, std::size_t size) {
        auto* request = static_cast<HttpServer::Request*>(cls);
        return request->server->onFormData(*request, key, filename, data, offset, size) ? MHD_YES : MHD_NO;
    }

    static void log(void*, const char* format, va_list args) {
        std::fputs("libmicrohttpd: ", stderr);
        std::vfprintf(stderr, format, args);
    }
};

// --- the listening socket ---------------------------------------------------------------

ListeningSocket::~ListeningSocket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ListeningSocket::open(const std::string& host, unsigned port, std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        error = "cannot listen on '" + host + "': give a numeric IPv4 or IPv6 address";
        return false;
    }
    m_fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 128) != 0) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    m_port = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                              : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return true;
}

int ListeningSocket::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// --- the server -------------------------------------------------------------------------

HttpServer::HttpServer(const GatewayConfig& config, GatewayService& service, const StaticFiles& files)
    : m_config(config)
    , m_service(service)
    , m_files(files) {}

HttpServer::~HttpServer() {
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}

bool HttpServer::start(int listenFd, std::string& error) {
    const Limits& limits = m_config.limits;
    std::string certificate;
    std::string key;
    unsigned flags =
        MHD_USE_AUTO | MHD_USE_INTERNAL_POLLING_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (m_config.tls()) {
        if (!MHD_is_feature_supported(MHD_FEATURE_TLS)) {
            error = "this libmicrohttpd was built without TLS";
            return false;
        }
        if (!readFile(m_config.tlsCertFile, certificate) || !readFile(m_config.tlsKeyFile, key)) {
            error = "cannot read the TLS certificate or key";
            return false;
        }
        flags |= MHD_USE_TLS;
    }
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&HttpCallbacks::log), nullptr},
        {MHD_OPTION_LISTEN_SOCKET, listenFd, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, m_config.httpThreads), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, limits.connectionLimit, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(limits.connectionTimeout.count()), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(limits.connectionMemoryLimit), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&HttpCallbacks::onCompleted), this},
    };
    if (limits.perIpConnectionLimit > 0)
        options.push_back({MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.perIpConnectionLimit, nullptr});
    if (m_config.tls()) {
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, key.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate.data()});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &HttpCallbacks::onRequest, this, MHD_OPTION_ARRAY,
                                options.data(), MHD_OPTION_END);
    sodium_memzero(key.data(), key.size());
    if (!m_daemon) {
        ::close(listenFd);
        error = "the HTTP server could not start (see the libmicrohttpd message above)";
        return false;
    }
    return true;
}

void HttpServer::shutdown(std::chrono::milliseconds grace, OcrPool& ocr) {
    if (!m_daemon)
        return;
    const MHD_socket listener = MHD_quiesce_daemon(m_daemon);
    if (listener != MHD_INVALID_SOCKET)
        ::close(listener);
    // A request counts as under way from its first call; one whose bytes have arrived on an open
    // connection but are not read yet shows up within the settling time.
    constexpr auto settle = std::chrono::milliseconds(300);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    std::unique_lock lock(m_mutex);
    bool idle = false;
    while (!idle && std::chrono::steady_clock::now() < deadline) {
        m_idle.wait_until(lock, deadline, [&] { return m_inFlight == 0; });
        idle = !m_idle.wait_for(lock, settle, [&] { return m_inFlight != 0; });
    }
    if (!idle) {
        // Past the grace period: conversions still waiting are answered ConvertError.
        lock.unlock();
        ocr.abandonAll("the gateway is stopping");
        lock.lock();
        m_idle.wait_for(lock, std::chrono::seconds(2), [&] { return m_inFlight == 0; });
    }
    lock.unlock();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

// The idle time-out of libmicrohttpd restarts with every byte; a request trickled in must still
// end at its time limit. Each call brings the connection's time-out down to the time left, so
// a stalled request ends at the limit too, and a call past it closes the connection.
bool HttpServer::withinTimeLimit(Request& request) {
    const auto left = request.started + m_config.limits.requestTimeLimit - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        request.logNote = "receiving the request took too long";
        return false;
    }
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left);
    const auto timeout = std::min(seconds, m_config.limits.connectionTimeout);
    const auto timeoutSeconds = static_cast<unsigned>(std::max<long long>(1, timeout.count()));
    // Setting it takes a lock of the server's; it changes only once the request has been long.
    if (timeoutSeconds != request.timeoutSet) {
        MHD_set_connection_option(request.connection, MHD_CONNECTION_OPTION_TIMEOUT, timeoutSeconds);
        request.timeoutSet = timeoutSeconds;
    }
    return true;
}

bool HttpServer::handle(Request& request, const char* uploadData, std::size_t* uploadDataSize) {
    if (request.status == 0 && !request.suspended && !withinTimeLimit(request))
        return false;
    if (!request.begun) {
        // First call: only the headers are known.
        request.begun = true;
        if (request.path.rfind(staticPrefix, 0) == 0)
            return serveStatic(request);
        if (request.path == healthPath)
            return serveHealth(request);
        if (request.path != gatewayPath)
            return send(request, GatewayService::error(404, "not found"));
        if (request.method != MHD_HTTP_METHOD_POST)
            return send(request, GatewayService::error(405, "only POST"));
        return beginGatewayRequest(request);
    }
    if (request.status != 0) {
        // Answered already: whatever body follows is not looked at.
        *uploadDataSize = 0;
        return true;
    }
    if (*uploadDataSize > 0) {
        const bool ok = receiveBody(request, uploadData, *uploadDataSize);
        *uploadDataSize = 0;
        return ok;
    }
    if (request.suspended) {
        std::optional<Answer> result;
        {
            std::lock_guard lock(request.mutex);
            result = std::move(request.result);
            request.suspended = false;
        }
        if (!result)
            return send(request, GatewayService::error(500, "the conversion was lost"));
        request.textAnswer = result->status == 200 && result->body.value("Status", "") != "ConvertError";
        request.logNote = result->logNote.empty() ? std::string() : "ConvertError: " + result->logNote;
        return send(request, std::move(*result));
    }
    return finishGatewayRequest(request);
}

bool HttpServer::beginGatewayRequest(Request& request) {
    MHD_Connection* connection = request.connection;
    const char* length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
    std::uint64_t declared = 0;
    if (length) {
        char* end = nullptr;
        errno = 0;
        declared = std::strtoull(length, &end, 10);
        if (errno != 0 || declared > m_config.limits.maxUploadBytes + bodyOverhead)
            return send(request, GatewayService::error(413, "the body is too large"));
        request.declaredLength = true;
    }
    // The signature is checked on the headers alone: nothing of an unsigned body is parsed
    // or stored. A short body is dropped so that the client reads the answer; a long one is
    // not read at all and the connection is closed after the answer.
    const char* timestamp = header(connection, "X-Timestamp");
    const char* signature = header(connection, "X-Signature");
    const RequestSignature::Verdict verdict = timestamp && signature
                                                  ? m_service.checkSignature(timestamp, signature)
                                                  : RequestSignature::Verdict::BadSignature;
    if (verdict != RequestSignature::Verdict::Valid) {
        Answer refusal = m_service.signatureRefusal(verdict);
        if (!request.declaredLength || declared > unsignedDrain)
            return send(request, refusal);
        request.refusal = std::move(refusal);
        return true;
    }
    request.post = MHD_create_post_processor(connection, postBufferSize, &HttpCallbacks::onField, &request);
    if (!request.post)
        return send(request, GatewayService::error(400, "expected a form (urlencoded or multipart)"));
    return true;
}

bool HttpServer::receiveBody(Request& request, const char* data, std::size_t size) {
    request.bodyBytes += size;
    if (request.refusal)
        return discard(request, size);
    if (request.bodyBytes > m_config.limits.maxUploadBytes + bodyOverhead)
        request.refusal = GatewayService::error(413, "the body is too large");
    if (!request.refusal && MHD_post_process(request.post, data, size) != MHD_YES && !request.refusal)
        request.refusal = GatewayService::error(400, "the form could not be read");
    if (!request.refusal)
        return true;
    return discard(request, size);
}

// libmicrohttpd answers only before the body or after all of it. Once a request is refused,
// nothing more of its body is stored; the rest is read and dropped so that the client gets
// the answer. A body of declared length is within the limit (larger ones were refused on
// their headers); a chunked one is dropped for at most `chunkedDrain` more bytes, and past
// that the connection is closed.
bool HttpServer::discard(Request& request, std::size_t size) {
    request.upload.reset();
    if (request.declaredLength)
        return true;
    request.discarded += size;
    return request.discarded <= chunkedDrain;
}

bool HttpServer::checkFieldsBeforeFile(Request& request) {
    // Text fields sent before the file are complete now: a wrong token or an unknown
    // installation is refused before any byte of the file is stored.
    if (request.fields.count("token") && !m_service.clientTokenValid(request.fields)) {
        request.refusal = GatewayService::error(401, "bad token");
        return false;
    }
    if (m_service.maintenance()) {
        request.refusal = GatewayService::error(503, "the service is under maintenance");
        return false;
    }
    const auto command = request.fields.find("command");
    if (command == request.fields.end() || command->second != "UploadFile" || !request.fields.count("UUID") ||
        !request.fields.count("UToken"))
        return true;
    try {
        if (!m_service.installationAuthorised(request.fields)) {
            request.refusal = GatewayService::error(401, "unknown installation or token");
            return false;
        }
    } catch (const StoreUnavailable& e) {
        request.refusal = GatewayService::unavailable(e);
        return false;
    }
    return true;
}

// The address pays for the file as it is written, a slice ahead, so that uploads running side
// by side cannot spend more than the budget between them (but a slice each).
bool HttpServer::chargeUpload(Request& request, std::uint64_t bytes) {
    while (request.uploadCharged < bytes) {
        const std::uint64_t slice = m_service.uploadChargeSlice();
        Spending spent;
        try {
            spent = m_service.chargeUpload(request.address, slice);
        } catch (const StoreUnavailable& e) {
            request.refusal = GatewayService::unavailable(e);
            return false;
        }
        if (!spent.granted) {
            request.refusal =
                GatewayService::tooMany("too many upload bytes from this address", spent.retryAfter);
            return false;
        }
        request.uploadCharged += slice;
    }
    return true;
}

bool HttpServer::onFormData(Request& request, const char* key, const char* filename, const char* data,
                            std::uint64_t offset, std::size_t size) {
    if (request.refusal)
        return false;
    const std::string name = key ? key : "";
    const bool isFile = name == fileField || filename != nullptr;
    if (isFile) {
        if (name != fileField) {
            request.refusal = GatewayService::error(400, "unexpected file part");
            return false;
        }
        if (!request.fileSeen) {
            request.fileSeen = true;
            if (!checkFieldsBeforeFile(request))
                return false;
            request.upload = m_service.beginUpload();
            if (!request.upload) {
                request.refusal = GatewayService::error(503, "no room for uploads, try again later");
                return false;
            }
        } else if (offset == 0 || !request.upload) {
            request.refusal = GatewayService::error(400, "more than one file part");
            return false;
        }
        if (size == 0)
            return true;
        if (request.upload->size() + size > m_config.limits.maxUploadBytes) {
            request.refusal = GatewayService::error(413, "the file is too large");
            return false;
        }
        if (!chargeUpload(request, request.upload->size() + size))
            return false;
        if (!request.upload->append(data, size)) {
            request.refusal = GatewayService::error(503, "no room for uploads, try again later");
            return false;
        }
        return true;
    }
    auto it = request.fields.find(name);
    if (it == request.fields.end()) {
        if (request.fields.size() >= maxFields) {
            request.refusal = GatewayService::error(400, "too many fields");
            return false;
        }
        it = request.fields.emplace(name, std::string()).first;
    }
    if (it->second.size() + size > m_config.limits.maxFormFieldBytes) {
        request.refusal = GatewayService::error(413, "a field is too large");
        return false;
    }
    it->second.append(data, size);
    return true;
}

bool HttpServer::finishGatewayRequest(Request& request) {
    if (request.post) {
        const bool wellFormed = MHD_destroy_post_processor(request.post) == MHD_YES;
        request.post = nullptr;
        if (!wellFormed && !request.refusal)
            request.refusal = GatewayService::error(400, "the form could not be read");
    }
    if (request.refusal) {
        request.upload.reset();
        return send(request, std::move(*request.refusal));
    }
    if (!m_service.clientTokenValid(request.fields))
        return send(request, GatewayService::error(401, "bad token"));
    const auto command = request.fields.find("command");
    request.command = command == request.fields.end() || command->second.empty()
                          ? "-"
                          : loggable(command->second.substr(0, 32));
    try {
        return dispatch(request);
    } catch (const StoreUnavailable& e) {
        request.upload.reset();
        return send(request, GatewayService::unavailable(e));
    }
}

bool HttpServer::dispatch(Request& request) {
    if (request.command == "ServerStatus")
        return send(request, m_service.serverStatus(request.fields, request.address));
    if (request.command == "UploadFile")
        return send(request, m_service.uploadFile(request.fields, std::move(request.upload)));
    if (request.command == "ConvertFile")
        return startConversion(request);
    return send(request, GatewayService::error(400, "unknown command"));
}

bool HttpServer::startConversion(Request& request) {
    // The lock is held until the connection is suspended, so that an answer coming back at
    // once from a worker waits for the suspension before it resumes the connection.
    std::unique_lock lock(request.mutex);
    Request* pending = &request;
    GatewayService::Started started =
        m_service.convertFile(request.fields, request.address, [pending](Answer answer) {
            MHD_Connection* connection = nullptr;
            {
                std::lock_guard guard(pending->mutex);
                pending->result = std::move(answer);
                connection = pending->connection;
            }
            // After this the request may be answered and freed at any moment.
            MHD_resume_connection(connection);
        });
    if (started.immediate) {
        lock.unlock();
        return send(request, std::move(*started.immediate));
    }
    request.convertingUuid = started.uuid;
    request.suspended = true;
    MHD_suspend_connection(request.connection);
    return true;
}

// For the load balancer: cheap, unsigned, and 200 only while the store answers.
bool HttpServer::serveHealth(Request& request) {
    if (request.method != MHD_HTTP_METHOD_GET && request.method != MHD_HTTP_METHOD_HEAD)
        return send(request, GatewayService::error(405, "only GET"));
    const std::string reason = m_service.unreachableReason();
    if (!reason.empty())
        return send(request, GatewayService::error(503, reason));
    return send(request, {200, nlohmann::json{{"status", "ok"}}});
}

bool HttpServer::serveStatic(Request& request) {
    if (request.method != MHD_HTTP_METHOD_GET && request.method != MHD_HTTP_METHOD_HEAD)
        return send(request, GatewayService::error(405, "only GET"));
    const StaticFiles::File file = m_files.open(request.path.substr(std::strlen(staticPrefix)));
    if (file.fd < 0)
        return send(request, GatewayService::error(404, "not found"));
    MHD_Response* response = MHD_create_response_from_fd64(file.size, file.fd);
    if (!response) {
        ::close(file.fd);
        return false;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, file.contentType);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "public, max-age=3600");
    request.status = MHD_HTTP_OK;
    const MHD_Result queued = MHD_queue_response(request.connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued == MHD_YES;
}

bool HttpServer::send(Request& request, Answer answer) {
    // The response owns the text until it is sent: no copy of it is made.
    auto body = std::make_unique<std::string>(
        answer.text.empty() ? answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                            : std::move(answer.text));
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), body->data(), [](void* text) { delete static_cast<std::string*>(text); }, body.get());
    if (!response)
        return false;
    body.release();
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json; charset=utf-8");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    if (answer.retryAfterSeconds > 0)
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER,
                                std::to_string(answer.retryAfterSeconds).c_str());
    const MHD_Result queued = MHD_queue_response(request.connection, answer.status, response);
    MHD_destroy_response(response);
    if (queued == MHD_YES)
        request.status = answer.status;
    return queued == MHD_YES;
}

void HttpServer::completed(Request& request, bool delivered) {
    if (!request.convertingUuid.empty()) {
        try {
            m_service.conversionEnded(request.convertingUuid, delivered && request.textAnswer);
        } catch (const StoreUnavailable& e) {
            // The conversion's hold on its installation runs out by itself in the store.
            std::fprintf(stderr, "scanvo-gateway: the end of a conversion was not recorded: %s\n", e.what());
        }
    }
    // In tenths of a millisecond, written as integers (cheaper than formatting a double).
    const long long tenths = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - request.started)
                                 .count() /
                             100;
    // Method, command, status and duration only: never a key, token, signature or text. The line
    // is written whole with one call, past the locks of the standard streams.
    char line[1024];
    const int length = std::snprintf(
        line, sizeof line, "%s %s %s %u %lld.%lldms%s%s%.700s\n", request.method.c_str(),
        loggable(request.path).c_str(), request.command.c_str(), request.status, tenths / 10, tenths % 10,
        delivered ? "" : " (not delivered)", request.logNote.empty() ? "" : " ", request.logNote.c_str());
    if (length > 0) {
        const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
        if (::write(STDERR_FILENO, line, size) < 0) {
            // Nowhere left to say so.
        }
    }
    std::lock_guard lock(m_mutex);
    --m_inFlight;
    if (m_inFlight == 0)
        m_idle.notify_all();
}

} // namespace scanvo::gateway
