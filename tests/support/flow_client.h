#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <string>

namespace scanvo::test {

// Where a gateway (or the balancer in front of gateways) listens, and the secrets it takes.
struct FlowEndpoint {
    quint16 port = 0; // on 127.0.0.1
    QByteArray signingKey;
    QByteArray clientToken;
    // The loopback address the client connects from (empty: the system's choice, 127.0.0.1):
    // another one stands for another client to the per-address budgets.
    QByteArray sourceAddress = {};
};

// The app's side of the gateway protocol over one blocking keep-alive connection of its own,
// without an event loop, so that many of them can run on plain threads under load. Each
// instance belongs to one thread at a time.
class FlowClient {
public:
    explicit FlowClient(FlowEndpoint endpoint, std::chrono::seconds timeout = std::chrono::seconds(60));
    ~FlowClient();
    FlowClient(const FlowClient&) = delete;
    FlowClient& operator=(const FlowClient&) = delete;

    struct Answer {
        int status = 0; // 0: no HTTP answer (refused, reset, timed out)
        std::string headers;
        std::string body;
        QJsonObject json() const;
        std::string header(const std::string& name) const;
    };

    Answer serverStatus(const std::string& uuid = "NONE");
    Answer uploadFile(const std::string& uuid, const std::string& token, const std::string& bytes);
    Answer convertFile(const std::string& uuid, const std::string& token, const std::string& name);
    Answer get(const std::string& path);
    // Header lines ("Name: value\r\n" each) sent with every later POST.
    void setExtraHeaders(std::string lines) { m_extraHeaders = std::move(lines); }

    // ServerStatus for a new installation, UploadFile, ConvertFile: the three in a row.
    struct Flow {
        bool ok = false;
        int failedStep = -1; // 0, 1 or 2 when not ok
        Answer failed;       // the answer of that step
        std::chrono::steady_clock::time_point failedStepStarted;
        std::string text; // the recognised text when ok
    };
    Flow flow(const std::string& page);

private:
    Answer exchange(const std::string& request);
    Answer post(const std::string& contentType, const std::string& body);
    std::string multipart(const std::string& command, const std::string& uuid, const std::string& token,
                          const std::string& extraName, const std::string& extraValue,
                          const std::string* file);
    void disconnect();

    FlowEndpoint m_endpoint;
    std::chrono::seconds m_timeout;
    std::string m_extraHeaders;
    int m_fd = -1;
};

} // namespace scanvo::test
