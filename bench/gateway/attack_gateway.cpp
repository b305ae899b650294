// A bounded attack on a scanvo-gateway that this program starts itself on 127.0.0.1: each
// scenario sends at most a fixed number of requests for at most a fixed time, from loopback
// addresses only (127.0.0.0/8), and then reports what it sent, how it was answered, how much
// memory the gateway took and whether ordinary clients were still served.
//
//   scanvo-attack-gateway [--gateway BINARY] [--only NAME,...] [--workers N] [--decode-budget BYTES]
//
// Scenarios: identities, spool, decode, slow, fifo, cooldown (default: all of them). --gateway
// runs another build of the gateway, to compare two builds under the same attack.
#include "support/gateway_process.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;
using scanvo::test::GatewayProcess;

namespace {

QString g_binary; // empty: this build's gateway
int g_workers = 2;
qint64 g_decodeBudget = 2ll << 30; // decodeMemoryBytes of the decode scenario

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- sockets -----------------------------------------------------------------------------

int connectFrom(const std::string& source, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Waits until the peer closes, at most `timeoutMs`; true when it did.
bool waitForClose(int fd, int timeoutMs, std::string* received = nullptr) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (::poll(&p, 1, std::max(1, left)) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return true;
        if (received)
            received->append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

struct Reply {
    int status = 0; // 0: no answer (refused, closed, timed out)
    std::string body;
};

// One request on a connection of its own ("Connection: close"), at most `timeoutMs`.
Reply exchange(const std::string& source, quint16 port, const std::string& request, int timeoutMs = 30000) {
    Reply reply;
    const int fd = connectFrom(source, port);
    if (fd < 0)
        return reply;
    std::string response;
    if (sendAll(fd, request.data(), request.size()))
        waitForClose(fd, timeoutMs, &response);
    ::close(fd);
    if (response.compare(0, 9, "HTTP/1.1 ") == 0)
        reply.status = std::atoi(response.c_str() + 9);
    const std::size_t split = response.find("\r\n\r\n");
    if (split != std::string::npos)
        reply.body = response.substr(split + 4);
    return reply;
}

std::string jsonText(const std::string& body, const char* key) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    return object.value(QString::fromLatin1(key)).toString().toStdString();
}

// --- the gateway's commands ---------------------------------------------------------------

class Client {
public:
    explicit Client(GatewayProcess& gateway)
        : m_gateway(gateway)
        , m_port(static_cast<quint16>(QUrl(gateway.origin()).port())) {}

    quint16 port() const { return m_port; }

    std::string headers(const std::string& contentType, std::size_t length, bool chunked = false) const {
        const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        std::string head =
            "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            "Content-Type: " +
            contentType + "\r\n";
        head += chunked ? std::string("Transfer-Encoding: chunked\r\n")
                        : "Content-Length: " + std::to_string(length) + "\r\n";
        head += "X-Timestamp: " + timestamp.toStdString() +
                "\r\nX-Signature: " + m_gateway.signatureFor(timestamp).toStdString() + "\r\n\r\n";
        return head;
    }

    std::string serverStatusRequest(const std::string& uuid = "NONE") const {
        const std::string body = "token=" + m_gateway.clientToken().toStdString() +
                                 "&Platform=windows&UUID=" + uuid +
                                 "&AppVersion=21&FirebaseToken=NONE&command=ServerStatus";
        return headers("application/x-www-form-urlencoded", body.size()) + body;
    }

    static std::string part(const std::string& name, const std::string& value) {
        return "--" + boundary() + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
               value + "\r\n";
    }
    static std::string boundary() { return "----scanvo-attack"; }
    static std::string fileHead() {
        return "--" + boundary() +
               "\r\nContent-Disposition: form-data; name=\"UploadFileHandle\"; filename=\"page.png\"\r\n"
               "Content-Type: application/octet-stream\r\n\r\n";
    }
    static std::string end() { return "\r\n--" + boundary() + "--\r\n"; }
    std::string uploadFields(const std::string& uuid, const std::string& token) const {
        return part("command", "UploadFile") + part("UUID", uuid) + part("UToken", token) +
               part("token", m_gateway.clientToken().toStdString());
    }

    std::pair<std::string, std::string> newInstallation(const std::string& source) const {
        const Reply reply = exchange(source, m_port, serverStatusRequest());
        return {jsonText(reply.body, "UUID"), jsonText(reply.body, "Token")};
    }

    Reply upload(const std::string& source, const std::string& uuid, const std::string& token,
                 const std::string& bytes) const {
        const std::string body = uploadFields(uuid, token) + fileHead() + bytes + end();
        return exchange(source, m_port,
                        headers("multipart/form-data; boundary=" + boundary(), body.size()) + body);
    }

    Reply convert(const std::string& source, const std::string& uuid, const std::string& token,
                  const std::string& name, int timeoutMs = 180000) const {
        const std::string body = part("filename", name) + part("command", "ConvertFile") +
                                 part("UUID", uuid) + part("UToken", token) +
                                 part("token", m_gateway.clientToken().toStdString()) + "--" + boundary() +
                                 "--\r\n";
        return exchange(source, m_port,
                        headers("multipart/form-data; boundary=" + boundary(), body.size()) + body,
                        timeoutMs);
    }

private:
    GatewayProcess& m_gateway;
    quint16 m_port;
};

// --- measuring ----------------------------------------------------------------------------

long statusKb(const GatewayProcess& gateway, const char* field) {
    QFile status(u"/proc/"_s + QString::number(const_cast<GatewayProcess&>(gateway).process().processId()) +
                 u"/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

double peakMb(const GatewayProcess& gateway) {
    return static_cast<double>(statusKb(gateway, "VmHWM:")) / 1024.0;
}

std::uint64_t folderBytes(const QString& folder) {
    std::uint64_t total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        total += static_cast<std::uint64_t>(QFileInfo(it.next()).size());
    return total;
}

struct Tally {
    std::mutex mutex;
    std::map<int, long> byStatus;
    void add(int status) {
        std::lock_guard lock(mutex);
        ++byStatus[status];
    }
    std::string text() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const auto& [status, count] : byStatus)
            out += (out.empty() ? "" : ", ") + std::to_string(count) + " x " +
                   (status ? std::to_string(status) : std::string("no answer"));
        return out.empty() ? "none" : out;
    }
    long count(int status) {
        std::lock_guard lock(mutex);
        return byStatus[status];
    }
};

bool startGateway(GatewayProcess& gateway, const QJsonObject& limits, const QString& dataDir = {},
                  const QString& startupData = {}) {
    GatewayProcess::Options options;
    options.workers = g_workers;
    options.binary = g_binary;
    options.keepLog = false;
    options.dataDir = dataDir;
    QJsonObject config{{u"limits"_s, limits}};
    if (!startupData.isEmpty())
        config[u"startupDataFile"_s] = startupData;
    options.config = config;
    if (!gateway.start(options)) {
        std::printf("  the gateway did not start: %s\n", qPrintable(gateway.errorString()));
        return false;
    }
    return true;
}

// A gateway stopped with SIGTERM: how long it took, or that it had to be killed.
void stopAndReport(GatewayProcess& gateway) {
    const auto start = Clock::now();
    const bool clean = gateway.stop(20000);
    std::printf("  SIGTERM: %s after %.1f s\n", clean ? "ended" : "did not end, killed", secondsSince(start));
}

// --- the scenarios ------------------------------------------------------------------------

// A flood of ServerStatus with UUID=NONE: from one address, then from 2,000 addresses into a
// store of 20,000; installations with an upload waiting must stay.
void identities() {
    std::printf(
        "identities: ServerStatus UUID=NONE floods (at most 150,000 calls in 30 s from one address)\n");
    {
        GatewayProcess gateway;
        if (!startGateway(gateway, {}))
            return;
        Client client(gateway);
        const auto [uuid, token] = client.newInstallation("127.0.0.1");
        const std::string name =
            jsonText(client.upload("127.0.0.1", uuid, token, std::string(1024, 'x')).body, "message");
        Tally tally;
        std::atomic<long> calls{0};
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(30);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                const std::string request = client.serverStatusRequest();
                while (Clock::now() < end && calls.fetch_add(1) < 150'000)
                    tally.add(exchange("127.0.0.2", client.port(), request).status);
            });
        for (std::thread& thread : threads)
            thread.join();
        const double took = secondsSince(start);
        const Reply kept = client.convert("127.0.0.1", uuid, token, name);
        std::printf("  one address: %ld calls in %.1f s: %s; peak memory %.0f MB\n",
                    std::min<long>(calls.load(), 150'000), took, tally.text().c_str(), peakMb(gateway));
        std::printf("  the installation with an upload waiting: ConvertFile %d (%s)\n", kept.status,
                    kept.status == 200 ? "kept" : "logged out");
        stopAndReport(gateway);
    }
    {
        GatewayProcess gateway;
        if (!startGateway(gateway, {{u"maxInstallations"_s, 20000}}))
            return;
        Client client(gateway);
        struct Live {
            std::string source, uuid, token, name;
        };
        std::vector<Live> live;
        // A hundred users, each on an address of their own, with an upload waiting.
        for (int i = 0; i < 100; ++i) {
            const std::string source = "127.0.4." + std::to_string(i + 1);
            const auto [uuid, token] = client.newInstallation(source);
            live.push_back(
                {source, uuid, token,
                 jsonText(client.upload(source, uuid, token, std::string(512, 'x')).body, "message")});
        }
        Tally tally;
        std::atomic<int> nextAddress{0};
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(20);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                const std::string request = client.serverStatusRequest();
                for (int a = nextAddress++; a < 2000 && Clock::now() < end; a = nextAddress++) {
                    const std::string source =
                        "127.1." + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
                    for (int i = 0; i < 70 && Clock::now() < end; ++i)
                        tally.add(exchange(source, client.port(), request).status);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        const double took = secondsSince(start);
        int kept = 0;
        for (const Live& one : live)
            kept += client.convert(one.source, one.uuid, one.token, one.name).status == 200;
        std::printf("  2,000 addresses, store of 20,000: %s in %.1f s; peak memory %.0f MB\n",
                    tally.text().c_str(), took, peakMb(gateway));
        std::printf("  installations with an upload waiting still there: %d of %zu\n", kept, live.size());
        stopAndReport(gateway);
    }
}

// Fresh installations from one address upload 64 MiB each, 32 times; then another client uploads.
void spool() {
    std::printf("spool: 32 uploads of 64 MiB from fresh installations of one address\n");
    GatewayProcess gateway;
    if (!startGateway(gateway, {}))
        return;
    Client client(gateway);
    const std::string bytes(64u << 20, 'u');
    Tally tally;
    std::atomic<int> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (next++ < 32 && secondsSince(start) < 60) {
                const auto [uuid, token] = client.newInstallation("127.0.0.2");
                tally.add(client.upload("127.0.0.2", uuid, token, bytes).status);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::printf("  %s in %.1f s; spool holds %.0f MiB; peak memory %.0f MB\n", tally.text().c_str(),
                secondsSince(start), static_cast<double>(folderBytes(gateway.spoolDir())) / (1 << 20),
                peakMb(gateway));
    const auto [uuid, token] = client.newInstallation("127.0.0.3");
    const Reply other = client.upload("127.0.0.3", uuid, token, std::string(1u << 20, 'o'));
    std::printf("  another address uploads 1 MiB: %d\n", other.status);
    // A conversion gives its room back when it ends.
    const std::string name = jsonText(other.body, "message");
    const std::uint64_t before = folderBytes(gateway.spoolDir());
    const Reply converted = client.convert("127.0.0.3", uuid, token, name);
    std::printf("  its conversion answers %d; the spool went from %.1f to %.1f MiB\n", converted.status,
                static_cast<double>(before) / (1 << 20),
                static_cast<double>(folderBytes(gateway.spoolDir())) / (1 << 20));
    stopAndReport(gateway);
}

int editDistance(const std::string& a, const std::string& b) {
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// A PNG of width x height RGBA pixels, all white: a few hundred KB that decode to gigabytes.
std::string whitePng(int width, int height) {
    const auto crcOf = [](const std::string& chunk) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    };
    const auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crcOf(body));
    };
    std::string header = be32(static_cast<std::uint32_t>(width)) + be32(static_cast<std::uint32_t>(height));
    header += std::string{8, 6, 0, 0, 0}; // 8 bits, RGBA
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string row(static_cast<std::size_t>(width) * 4 + 1, char(0xff));
    row[0] = 0; // no filter
    std::string compressed;
    std::vector<unsigned char> out(1 << 16);
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", {});
}

// Conversions of a 9999 x 10000 RGBA PNG: one alone, then three at once.
void decode() {
    const std::string png = whitePng(9999, 10000);
    std::printf("decode: PNG of 9999 x 10000 RGBA, %zu KB; decodeMemoryBytes %lld MiB\n", png.size() / 1024,
                g_decodeBudget >> 20);
    const QJsonObject limits{{u"decodeMemoryBytes"_s, g_decodeBudget}};
    for (const int together : {1, 3}) {
        GatewayProcess gateway;
        if (!startGateway(gateway, limits))
            return;
        Client client(gateway);
        const long idleMb = statusKb(gateway, "VmRSS:") / 1024;
        std::vector<std::thread> threads;
        Tally tally;
        std::vector<std::string> answers(static_cast<std::size_t>(together));
        const auto start = Clock::now();
        for (int i = 0; i < together; ++i)
            threads.emplace_back([&, i] {
                const std::string source = "127.0.2." + std::to_string(i + 1);
                const auto [uuid, token] = client.newInstallation(source);
                const Reply stored = client.upload(source, uuid, token, png);
                const Reply converted = client.convert(source, uuid, token, jsonText(stored.body, "message"));
                tally.add(converted.status);
                answers[static_cast<std::size_t>(i)] = jsonText(converted.body, "Status").substr(0, 40);
            });
        for (std::thread& thread : threads)
            thread.join();
        std::printf(
            "  %d at once (%d workers): %s in %.1f s; memory %ld MB idle, peak %.0f MB; Status \"%s\"\n",
            together, g_workers, tally.text().c_str(), secondsSince(start), idleMb, peakMb(gateway),
            answers.front().c_str());
        stopAndReport(gateway);
    }
    // A page whose text is twelve times larger than it needs: read as the page itself is.
    QImage page(QStringLiteral(SCANVO_OCR_PAGES_DIR "/sans-mixed.png"));
    QByteArray largeBytes;
    QBuffer buffer(&largeBytes);
    buffer.open(QIODevice::WriteOnly);
    page.scaled(page.size() * 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
    QFile small(QStringLiteral(SCANVO_OCR_PAGES_DIR "/sans-mixed.png"));
    small.open(QIODevice::ReadOnly);
    const std::string smallBytes = small.readAll().toStdString();
    GatewayProcess gateway;
    if (!startGateway(gateway, limits))
        return;
    Client client(gateway);
    const auto read = [&](const std::string& bytes, const std::string& source) {
        const auto [uuid, token] = client.newInstallation(source);
        const Reply stored = client.upload(source, uuid, token, bytes);
        const auto start = Clock::now();
        const Reply converted = client.convert(source, uuid, token, jsonText(stored.body, "message"));
        return std::make_pair(jsonText(converted.body, "Status"), secondsSince(start));
    };
    const auto [smallText, smallSeconds] = read(smallBytes, "127.0.3.1");
    const auto [largeText, largeSeconds] = read(largeBytes.toStdString(), "127.0.3.2");
    std::printf("  sans-mixed.png %dx%d (%.1f s) and 12 times larger, %dx%d, %lld KB (%.1f s): peak %.0f MB; "
                "texts %s (%d edits in %zu characters)\n",
                page.width(), page.height(), smallSeconds, page.width() * 12, page.height() * 12,
                static_cast<long long>(largeBytes.size() / 1024), largeSeconds, peakMb(gateway),
                smallText == largeText ? "the same" : "differ", editDistance(smallText, largeText),
                smallText.size());
    stopAndReport(gateway);
}

// A signed chunked upload trickled at 1 KB/s, then 700 slow connections from one address.
void slow() {
    // Past the gateway's default limit on receiving a request (300 s), so that it shows.
    constexpr double trickleSeconds = 330;
    std::printf(
        "slow: an upload trickled at 1 KB/s for up to %.0f s, then 700 slow connections from one address\n",
        trickleSeconds);
    GatewayProcess gateway;
    if (!startGateway(gateway, {}))
        return;
    Client client(gateway);
    {
        const auto [uuid, token] = client.newInstallation("127.0.0.2");
        const int fd = connectFrom("127.0.0.2", client.port());
        std::string start = client.headers("multipart/form-data; boundary=" + Client::boundary(), 0, true);
        const std::string fields = client.uploadFields(uuid, token) + Client::fileHead();
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", fields.size());
        start += size + fields + "\r\n";
        const auto began = Clock::now();
        bool open = sendAll(fd, start.data(), start.size());
        int sent = 0;
        const std::string kilobyte = "400\r\n" + std::string(1024, 't') + "\r\n";
        while (open && secondsSince(began) < trickleSeconds) {
            open = sendAll(fd, kilobyte.data(), kilobyte.size());
            if (open) {
                ++sent;
                // A closed connection shows as the peer's end of file within the second.
                open = !waitForClose(fd, 1000);
            }
        }
        std::printf("  trickle: %d KB sent, connection %s after %.1f s; spool holds %llu bytes\n", sent,
                    open ? "still open (stopped by the attacker)" : "closed by the gateway",
                    secondsSince(began), static_cast<unsigned long long>(folderBytes(gateway.spoolDir())));
        ::close(fd);
    }
    {
        std::vector<int> held;
        const auto began = Clock::now();
        for (int i = 0; i < 700 && secondsSince(began) < 20; ++i) {
            const int fd = connectFrom("127.0.0.4", client.port());
            if (fd >= 0 && sendAll(fd, "POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: x\r\n", 51))
                held.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        int stillOpen = 0;
        for (const int fd : held) {
            pollfd p{fd, POLLIN, 0};
            char c;
            stillOpen += !(::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_PEEK) <= 0);
        }
        const auto asked = Clock::now();
        const Reply other = exchange("127.0.0.5", client.port(), client.serverStatusRequest(), 10000);
        const double otherSeconds = secondsSince(asked);
        const Reply same = exchange("127.0.0.4", client.port(), client.serverStatusRequest(), 10000);
        std::printf("  700 slow connections from 127.0.0.4: %zu connected, %d still held after 1 s; "
                    "memory %.0f MB\n",
                    held.size(), stillOpen, static_cast<double>(statusKb(gateway, "VmRSS:")) / 1024.0);
        std::printf("  meanwhile ServerStatus from 127.0.0.5: %d in %.2f s; from 127.0.0.4: %d\n",
                    other.status, otherSeconds, same.status);
        for (const int fd : held)
            ::close(fd);
    }
    stopAndReport(gateway);
}

// 16 requests for a named pipe in the static folder, then an ordinary file, then SIGTERM.
void fifo() {
    std::printf("fifo: 16 GETs of a named pipe in the static folder\n");
    QTemporaryDir dir;
    const QString source = QStringLiteral(SCANVO_GATEWAY_DATA_DIR);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = dir.path() + file.mid(source.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    ::mkfifo(QFile::encodeName(dir.filePath(u"static/pipe.png"_s)).constData(), 0600);
    GatewayProcess gateway;
    if (!startGateway(gateway, {}, dir.path()))
        return;
    Client client(gateway);
    Tally tally;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&] {
            tally.add(exchange("127.0.0.2", client.port(),
                               "GET /static/pipe.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10000)
                          .status);
        });
    for (std::thread& thread : threads)
        thread.join();
    const double took = secondsSince(start);
    const Reply file =
        exchange("127.0.0.3", client.port(),
                 "GET /static/icons/mic.svg HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10000);
    std::printf("  pipe: %s in %.1f s (10 s each at most); an icon then: %d\n", tally.text().c_str(), took,
                file.status);
    stopAndReport(gateway);
}

// A new identity for every conversion, so that no installation's cooldown applies: the
// identities come from many addresses, the uploads and conversions all from one.
void cooldown() {
    std::printf(
        "cooldown: new identity, upload and conversion at once, 200 times; conversions from one address\n");
    GatewayProcess gateway;
    if (!startGateway(gateway, {}))
        return;
    Client client(gateway);
    Tally identities;
    Tally conversions;
    const auto start = Clock::now();
    int rounds = 0;
    for (; rounds < 200 && secondsSince(start) < 30; ++rounds) {
        const std::string identitySource = "127.0.5." + std::to_string(rounds % 250 + 1);
        const Reply status = exchange(identitySource, client.port(), client.serverStatusRequest());
        identities.add(status.status);
        if (status.status != 200)
            continue;
        const std::string uuid = jsonText(status.body, "UUID");
        const std::string token = jsonText(status.body, "Token");
        const Reply stored = client.upload("127.0.0.2", uuid, token, std::string(256, 'c'));
        conversions.add(client.convert("127.0.0.2", uuid, token, jsonText(stored.body, "message")).status);
    }
    std::printf("  %d rounds in %.1f s; ServerStatus %s; ConvertFile %s\n", rounds, secondsSince(start),
                identities.text().c_str(), conversions.text().c_str());
    stopAndReport(gateway);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // QImage for the large page

    QStringList only;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--gateway"_s)
            g_binary = arguments[i + 1];
        else if (arguments[i] == u"--only"_s)
            only = arguments[i + 1].split(u',');
        else if (arguments[i] == u"--workers"_s)
            g_workers = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == u"--decode-budget"_s)
            g_decodeBudget = arguments[i + 1].toLongLong();
    }
    const std::vector<std::pair<QString, std::function<void()>>> scenarios = {
        {u"identities"_s, identities},
        {u"spool"_s, spool},
        {u"decode"_s, decode},
        {u"slow"_s, slow},
        {u"fifo"_s, fifo},
        {u"cooldown"_s, cooldown},
    };
    std::printf("gateway: %s\n", g_binary.isEmpty() ? "this build's scanvo-gateway" : qPrintable(g_binary));
    for (const auto& [name, run] : scenarios) {
        if (!only.isEmpty() && !only.contains(name))
            continue;
        run();
        std::fflush(stdout);
    }
    return 0;
}
