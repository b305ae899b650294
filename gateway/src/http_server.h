#pragma once

#include "gateway_config.h"
#include "gateway_service.h"
#include "static_files.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

struct MHD_Daemon;
struct MHD_Connection;

namespace scanvo::gateway {

// Opens the listening socket before the server starts, so that the port (also a free one
// taken with port 0) is known while the startup data is built.
class ListeningSocket {
public:
    ~ListeningSocket();
    bool open(const std::string& host, unsigned port, std::string& error);
    int release(); // hands the socket to the server
    unsigned port() const { return m_port; }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

// HTTP on libmicrohttpd: the gateway path, the static files, limits and the request log.
// Recognition runs on the OCR pool; a request waiting for it is suspended, so the server's
// threads stay free for every other request.
class HttpServer {
public:
    HttpServer(const GatewayConfig& config, GatewayService& service, const StaticFiles& files);
    ~HttpServer();

    bool start(int listenFd, std::string& error);
    // Stops taking connections, lets requests under way finish (at most `grace`), then stops.
    void shutdown(std::chrono::milliseconds grace, class OcrPool& ocr);

    struct Request; // the state of one request, kept by libmicrohttpd between calls

private:
    friend struct HttpCallbacks;

    bool handle(Request& request, const char* uploadData, std::size_t* uploadDataSize);
    bool withinTimeLimit(Request& request);
    bool beginGatewayRequest(Request& request);
    bool receiveBody(Request& request, const char* data, std::size_t size);
    bool onFormData(Request& request, const char* key, const char* filename, const char* data,
                    std::uint64_t offset, std::size_t size);
    bool checkFieldsBeforeFile(Request& request);
    bool chargeUpload(Request& request, std::uint64_t bytes);
    bool finishGatewayRequest(Request& request);
    bool dispatch(Request& request);
    bool startConversion(Request& request);
    bool serveStatic(Request& request);
    bool serveHealth(Request& request);
    bool send(Request& request, Answer answer);
    bool discard(Request& request, std::size_t size);
    void completed(Request& request, bool delivered);

    const GatewayConfig& m_config;
    GatewayService& m_service;
    const StaticFiles& m_files;
    MHD_Daemon* m_daemon = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    unsigned m_inFlight = 0;
};

} // namespace scanvo::gateway
