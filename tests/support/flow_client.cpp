#include "flow_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace scanvo::test {

namespace {

constexpr const char* boundary = "----flow-client-boundary";

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string part(const std::string& name, const std::string& value) {
    return std::string("--") + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n\r\n" + value + "\r\n";
}

} // namespace

QJsonObject FlowClient::Answer::json() const {
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

std::string FlowClient::Answer::header(const std::string& name) const {
    const std::string all = lower(headers);
    const std::size_t at = all.find("\r\n" + lower(name) + ":");
    if (at == std::string::npos)
        return {};
    const std::size_t start = headers.find_first_not_of(' ', at + name.size() + 3);
    return headers.substr(start, headers.find("\r\n", start) - start);
}

FlowClient::FlowClient(FlowEndpoint endpoint, std::chrono::seconds timeout)
    : m_endpoint(std::move(endpoint))
    , m_timeout(timeout) {}

FlowClient::~FlowClient() {
    disconnect();
}

void FlowClient::disconnect() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

FlowClient::Answer FlowClient::exchange(const std::string& request) {
    Answer answer;
    // As any HTTP client does: a kept connection that the server has closed meanwhile (it is
    // readable while no answer is due) is not used again.
    pollfd idle{m_fd, POLLIN, 0};
    if (m_fd >= 0 && ::poll(&idle, 1, 0) != 0)
        disconnect();
    if (m_fd < 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_endpoint.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(m_timeout.count());
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (!m_endpoint.sourceAddress.isEmpty()) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            if (::inet_pton(AF_INET, m_endpoint.sourceAddress.constData(), &source.sin_addr) != 1 ||
                ::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
                disconnect();
                return answer;
            }
        }
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            disconnect();
            return answer;
        }
    }
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(m_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            disconnect();
            return answer;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string buffer;
    std::size_t headerEnd = std::string::npos;
    std::size_t total = std::string::npos;
    bool untilClose = false;
    char chunk[16384];
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                answer.headers = buffer.substr(0, headerEnd + 2);
                const std::string length = answer.header("Content-Length");
                if (!length.empty())
                    total = headerEnd + 4 + std::stoul(length);
                else
                    untilClose = true;
            }
        }
        if (total != std::string::npos && buffer.size() >= total)
            break;
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            if (n == 0 && untilClose)
                break;
            disconnect();
            return Answer();
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    if (buffer.compare(0, 9, "HTTP/1.1 ") != 0 && buffer.compare(0, 9, "HTTP/1.0 ") != 0) {
        disconnect();
        return Answer();
    }
    answer.status = std::stoi(buffer.substr(9, 3));
    answer.body =
        buffer.substr(headerEnd + 4, total == std::string::npos ? std::string::npos : total - headerEnd - 4);
    if (untilClose || lower(answer.header("Connection")) == "close")
        disconnect();
    return answer;
}

FlowClient::Answer FlowClient::post(const std::string& contentType, const std::string& body) {
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    const QByteArray signature =
        QMessageAuthenticationCode::hash("token=" + m_endpoint.clientToken + "&timestamp=" + timestamp,
                                         m_endpoint.signingKey, QCryptographicHash::Sha256)
            .toHex();
    return exchange(
        "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
        "\r\nX-Timestamp: " + timestamp.toStdString() + "\r\nX-Signature: " + signature.toStdString() +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + m_extraHeaders + "\r\n" + body);
}

FlowClient::Answer FlowClient::get(const std::string& path) {
    return exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

FlowClient::Answer FlowClient::serverStatus(const std::string& uuid) {
    return post("application/x-www-form-urlencoded",
                "token=" + m_endpoint.clientToken.toStdString() + "&Platform=windows&UUID=" + uuid +
                    "&AppVersion=21&FirebaseToken=NONE&command=ServerStatus");
}

std::string FlowClient::multipart(const std::string& command, const std::string& uuid,
                                  const std::string& token, const std::string& extraName,
                                  const std::string& extraValue, const std::string* file) {
    std::string body = part("command", command) + part("UUID", uuid) + part("UToken", token) +
                       part("token", m_endpoint.clientToken.toStdString());
    if (!extraName.empty())
        body += part(extraName, extraValue);
    if (file)
        body += std::string("--") + boundary +
                "\r\nContent-Disposition: form-data; name=\"UploadFileHandle\"; filename=\"page.png\"\r\n"
                "Content-Type: image/png\r\n\r\n" +
                *file + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

FlowClient::Answer FlowClient::uploadFile(const std::string& uuid, const std::string& token,
                                          const std::string& bytes) {
    return post(std::string("multipart/form-data; boundary=") + boundary,
                multipart("UploadFile", uuid, token, {}, {}, &bytes));
}

FlowClient::Answer FlowClient::convertFile(const std::string& uuid, const std::string& token,
                                           const std::string& name) {
    return post(std::string("multipart/form-data; boundary=") + boundary,
                multipart("ConvertFile", uuid, token, "filename", name, nullptr));
}

FlowClient::Flow FlowClient::flow(const std::string& page) {
    Flow flow;
    auto failed = [&](int step, Answer answer, std::chrono::steady_clock::time_point started) {
        flow.failedStep = step;
        flow.failed = std::move(answer);
        flow.failedStepStarted = started;
        return flow;
    };
    auto started = std::chrono::steady_clock::now();
    Answer status = serverStatus();
    const QJsonObject session = status.json();
    const std::string uuid = session.value(QStringLiteral("UUID")).toString().toStdString();
    const std::string token = session.value(QStringLiteral("Token")).toString().toStdString();
    if (status.status != 200 || uuid.empty())
        return failed(0, std::move(status), started);
    started = std::chrono::steady_clock::now();
    Answer upload = uploadFile(uuid, token, page);
    const std::string name = upload.json().value(QStringLiteral("message")).toString().toStdString();
    if (upload.status != 200 || name.empty())
        return failed(1, std::move(upload), started);
    started = std::chrono::steady_clock::now();
    Answer convert = convertFile(uuid, token, name);
    const std::string text = convert.json().value(QStringLiteral("Status")).toString().toStdString();
    if (convert.status != 200 || text.empty() || text == "ConvertError")
        return failed(2, std::move(convert), started);
    flow.ok = true;
    flow.text = text;
    return flow;
}

} // namespace scanvo::test
