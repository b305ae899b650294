// ServerStatus latency of scanvo-gateway under a bounded load from this second process:
// a fixed number of keep-alive connections, each sending its next request as soon as the
// answer to the previous one is in (closed loop), for a fixed time after a warm-up.
//
// With --busy N, N recognition workers are kept converting a committed page meanwhile, to
// show that status answers do not wait behind recognition.
//
//   scanvo-bench-gateway-latency [--connections N] [--seconds S] [--busy N]
#include "support/gateway_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

struct Result {
    std::vector<double> latenciesUs;
    long errors = 0;
};

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one answer with a Content-Length; false on a broken connection or another status.
bool readAnswer(int fd, std::string& buffer) {
    buffer.clear();
    std::size_t headerEnd = std::string::npos;
    std::size_t total = 0;
    char chunk[16384];
    for (;;) {
        if (headerEnd == std::string::npos) {
            headerEnd = buffer.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::size_t at = buffer.find("Content-Length: ");
                if (at == std::string::npos || at > headerEnd)
                    return false;
                total = headerEnd + 4 + std::stoul(buffer.substr(at + 16));
            }
        }
        if (headerEnd != std::string::npos && buffer.size() >= total)
            return buffer.compare(0, 12, "HTTP/1.1 200") == 0;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

void lane(quint16 port, const QByteArray& clientToken, const scanvo::test::GatewayProcess& gateway,
          Clock::time_point measureFrom, Clock::time_point end, Result& result) {
    int fd = connectTo(port);
    const std::string body =
        "token=" + clientToken.toStdString() +
        "&Platform=windows&UUID=NONE&AppVersion=21&FirebaseToken=NONE&command=ServerStatus";
    std::string answer;
    std::string uuid = "NONE";
    while (Clock::now() < end) {
        if (fd < 0) {
            fd = connectTo(port);
            ++result.errors;
            continue;
        }
        const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        // Known installations after the first answer, as the app does at every start.
        const std::string form =
            body.substr(0, body.find("UUID=") + 5) + uuid + body.substr(body.find("&AppVersion"));
        const std::string request = "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\nX-Timestamp: " +
                                    timestamp.toStdString() +
                                    "\r\nX-Signature: " + gateway.signatureFor(timestamp).toStdString() +
                                    "\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
        const auto started = Clock::now();
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size()) ||
            !readAnswer(fd, answer)) {
            ::close(fd);
            fd = -1;
            continue;
        }
        const auto finished = Clock::now();
        if (uuid == "NONE") {
            const std::size_t at = answer.find("\"UUID\":\"");
            if (at != std::string::npos)
                uuid = answer.substr(at + 8, 36);
        }
        if (started >= measureFrom)
            result.latenciesUs.push_back(
                std::chrono::duration<double, std::micro>(finished - started).count());
    }
    if (fd >= 0)
        ::close(fd);
}

std::string field(const std::string& answer, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const std::size_t at = answer.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size();
    return answer.substr(start, answer.find('"', start) - start);
}

std::string signedPost(const scanvo::test::GatewayProcess& gateway, const std::string& contentType,
                       const std::string& body) {
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    return "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType +
           "\r\nX-Timestamp: " + timestamp.toStdString() +
           "\r\nX-Signature: " + gateway.signatureFor(timestamp).toStdString() +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool exchange(int fd, const std::string& request, std::string& answer) {
    return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
           readAnswer(fd, answer);
}

// Keeps one recognition worker busy: upload and convert the page, again and again.
void converter(quint16 port, const scanvo::test::GatewayProcess& gateway, const std::string& page,
               Clock::time_point end, std::atomic<long>& conversions) {
    const int fd = connectTo(port);
    const std::string token = gateway.clientToken().toStdString();
    std::string answer;
    if (fd < 0 || !exchange(fd,
                            signedPost(gateway, "application/x-www-form-urlencoded",
                                       "token=" + token + "&UUID=NONE&command=ServerStatus"),
                            answer))
        return;
    const std::string uuid = field(answer, "UUID");
    const std::string utoken = field(answer, "Token");
    const std::string boundary = "----bench-boundary";
    auto part = [&](const std::string& name, const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
               "\r\n";
    };
    const std::string common = part("UUID", uuid) + part("UToken", utoken) + part("token", token);
    const std::string type = "multipart/form-data; boundary=" + boundary;
    while (Clock::now() < end) {
        const std::string upload = part("command", "UploadFile") + common + "--" + boundary +
                                   "\r\nContent-Disposition: form-data; name=\"UploadFileHandle\"; "
                                   "filename=\"page.png\"\r\n\r\n" +
                                   page + "\r\n--" + boundary + "--\r\n";
        if (!exchange(fd, signedPost(gateway, type, upload), answer))
            break;
        const std::string convert = part("filename", field(answer, "message")) +
                                    part("command", "ConvertFile") + common + "--" + boundary + "--\r\n";
        if (!exchange(fd, signedPost(gateway, type, convert), answer))
            break;
        ++conversions;
    }
    ::close(fd);
}

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int connections = 8;
    double seconds = 10;
    int busy = 0;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--connections"_s)
            connections = arguments[i + 1].toInt();
        else if (arguments[i] == u"--seconds"_s)
            seconds = arguments[i + 1].toDouble();
        else if (arguments[i] == u"--busy"_s)
            busy = arguments[i + 1].toInt();
    }

    // The gateway's startup data without a cooldown, so that the converters never wait.
    QTemporaryDir work;
    QFile original(QStringLiteral(SCANVO_GATEWAY_DATA_DIR "/startup.json"));
    QFile copy(work.filePath(u"startup.json"_s));
    QFile pageFile(QStringLiteral(SCANVO_OCR_PAGES_DIR "/sans-mixed.png"));
    if (!original.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) ||
        !pageFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the startup data or the page\n");
        return 1;
    }
    QJsonObject data = QJsonDocument::fromJson(original.readAll()).object();
    data[u"FreeConvertDelay"_s] = u"0"_s;
    copy.write(QJsonDocument(data).toJson());
    copy.close();
    const std::string page = pageFile.readAll().toStdString();

    scanvo::test::GatewayProcess gateway;
    scanvo::test::GatewayProcess::Options options;
    options.workers = std::max(1, busy);
    // The converters are one client that converts without a pause.
    options.config =
        QJsonObject{{u"startupDataFile"_s, copy.fileName()},
                    {u"limits"_s, QJsonObject{{u"conversionsPerAddress"_s, QJsonObject{{u"amount"_s, 0}}}}}};
    options.keepLog = false; // nobody reads the log while the load runs
    if (!gateway.start(options)) {
        std::fprintf(stderr, "%s\n", qPrintable(gateway.errorString()));
        return 1;
    }
    const auto port = static_cast<quint16>(QUrl(gateway.origin()).port());
    const auto measureFrom = Clock::now() + std::chrono::seconds(1);
    const auto end =
        measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<Result> results(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    std::atomic<long> conversions{0};
    for (int i = 0; i < busy; ++i)
        threads.emplace_back(converter, port, std::cref(gateway), std::cref(page), end,
                             std::ref(conversions));
    for (int i = 0; i < connections; ++i)
        threads.emplace_back(lane, port, gateway.clientToken(), std::cref(gateway), measureFrom, end,
                             std::ref(results[static_cast<std::size_t>(i)]));
    for (std::thread& thread : threads)
        thread.join();

    std::vector<double> all;
    long errors = 0;
    for (Result& result : results) {
        all.insert(all.end(), result.latenciesUs.begin(), result.latenciesUs.end());
        errors += result.errors;
    }
    std::sort(all.begin(), all.end());
    std::printf("ServerStatus, %d keep-alive connections, %.0f s after 1 s of warm-up\n", connections,
                seconds);
    if (busy > 0)
        std::printf("meanwhile %d worker(s) kept converting: %ld conversions\n", busy, conversions.load());
    std::printf("requests %zu (%.0f/s), reconnects %ld\n", all.size(),
                static_cast<double>(all.size()) / seconds, errors);
    std::printf("latency median %.0f us, p90 %.0f us, p99 %.0f us, max %.0f us\n", percentile(all, 0.5),
                percentile(all, 0.9), percentile(all, 0.99), all.empty() ? 0.0 : all.back());
    gateway.stop();
    return 0;
}
