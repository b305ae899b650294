// Peak memory of the UploadFile request alone: 30 MB of PNG bytes handed to the run, sent to
// a loopback sink in a child process (so that what the server holds is not counted), the
// peak resident size measured from the process's idle level just before the request.
//
//   scanvo-bench-upload-memory [megabytes]

#include "core/capture/upload_conversion_run.h"
#include "core/context/app_context.h"
#include "core/settings/settings.h"
#include "platform/platform_services.h"
#include "platform/secure_storage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

class NoSecrets : public SecureStorage {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return true; }
};

long statusKb(const char* field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Reads requests and throws their bodies away; answers the upload with a stored name and
// closes the connection.
[[noreturn]] void runSink(int listener) {
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            _exit(1);
        std::string head;
        char buffer[65536];
        long long length = 0;
        size_t headEnd = std::string::npos;
        long long bodyRead = 0;
        for (;;) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            if (headEnd == std::string::npos) {
                head.append(buffer, size_t(n));
                headEnd = head.find("\r\n\r\n");
                if (headEnd == std::string::npos)
                    continue;
                for (const char* name : {"Content-Length: ", "content-length: "}) {
                    const size_t at = head.find(name);
                    if (at != std::string::npos)
                        length = std::atoll(head.c_str() + at + std::strlen(name));
                }
                bodyRead = static_cast<long long>(head.size() - headEnd - 4);
            } else {
                bodyRead += n;
            }
            if (bodyRead >= length)
                break;
        }
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 26\r\n"
                              "Connection: close\r\n\r\n{\"message\":\"stored-1.png\"}";
        [[maybe_unused]] const ssize_t written = write(client, answer, sizeof answer - 1);
        close(client);
    }
}

QByteArray noisePng(qsizetype atLeast) {
    // Noise does not compress: the PNG is about as large as its pixels.
    const int side = static_cast<int>(std::sqrt(double(atLeast) / 3.0)) + 16;
    QImage image(side, side, QImage::Format_RGB888);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.bytesPerLine() / 4);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png", 100);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    const pid_t sink = fork();
    if (sink == 0)
        runSink(listener);
    close(listener);

    QCoreApplication app(argc, argv);
    PlatformServices platform;
    platform.setSecureStorage(std::make_shared<NoSecrets>());
    AppContext context(platform, Settings{});
    GatewayConfig config;
    config.origin = u"http://127.0.0.1:"_s + QString::number(ntohs(address.sin_port));
    config.signingKey = u"0123456789abcdef0123456789ABCDEF"_s;
    config.clientToken = u"abcdefghijklmn"_s;

    const QByteArray png = noisePng(qsizetype(megabytes) * 1000 * 1000);
    malloc_trim(0);
    // Resets the peak resident size to the current one (Linux: "5" to clear_refs).
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        std::fprintf(stderr, "cannot reset the peak resident size\n");
        return 1;
    }
    clear.close();
    const long idleKb = statusKb("VmRSS:");

    UploadConversionRun run(context, png, u"scan.png"_s, config);
    bool uploaded = false;
    bool converting = false;
    long peakKb = 0;
    // Measured the moment the upload's answer has been taken, before the conversion is asked.
    QObject::connect(&run, &UploadConversionRun::stateChanged, [&] {
        if (uploaded || !(run.state().isConverting || run.state().isCompleted))
            return;
        uploaded = true;
        converting = run.state().isConverting;
        peakKb = statusKb("VmHWM:");
    });
    QElapsedTimer timer;
    timer.start();
    run._startUpload();
    while (!uploaded && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 elapsed = timer.elapsed();
    run._cancelCurrentOperation();

    kill(sink, SIGTERM);
    waitpid(sink, nullptr, 0);
    if (!converting) {
        std::fprintf(stderr, "the upload did not succeed: %s\n", qPrintable(run.state().statusMessage));
        return 1;
    }
    const double pngMb = png.size() / 1e6;
    const double beyondMb = (peakKb - idleKb) * 1024 / 1e6;
    std::printf("UploadFile of %.1f MB of PNG bytes: %lld ms\n", pngMb, static_cast<long long>(elapsed));
    std::printf("idle %.1f MB, peak %.1f MB, peak beyond idle %.1f MB = %.2f x the PNG\n",
                idleKb * 1024 / 1e6, peakKb * 1024 / 1e6, beyondMb, beyondMb / pngMb);
    return 0;
}
