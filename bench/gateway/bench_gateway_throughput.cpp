// OCR throughput of scanvo-gateway with as many concurrent conversions as cores, beside the
// tesseract command-line program run in parallel on the same pictures (OMP_THREAD_LIMIT=1),
// in one run; and the character accuracy of the gateway's text on each committed page.
//
//   scanvo-bench-gateway-throughput [--rounds N] [--concurrency N]
#include "eval/char_error_rate.h"
#include "support/gateway_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;

namespace {

struct Page {
    QString name;
    QString path;
    QByteArray bytes;
    QByteArray truth;
};

// One client of the gateway: its own installation, connection and cooldown.
class Lane : public QObject {
public:
    Lane(GatewayProcess& gateway, const std::vector<Page>& pages, std::vector<int>& queue, int& next,
         std::vector<QString>& texts)
        : m_gateway(gateway)
        , m_pages(pages)
        , m_queue(queue)
        , m_next(next)
        , m_texts(texts) {}

    QList<QPair<QByteArray, QByteArray>> signature() const {
        const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        return {{"X-Timestamp", timestamp}, {"X-Signature", m_gateway.signatureFor(timestamp)}};
    }

    QNetworkReply* post(const QList<QPair<QString, QString>>& fields, const QByteArray* file) {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           u"form-data; name=\""_s + name + u"\""_s);
            part.setBody(value.toUtf8());
            multipart->append(part);
        }
        if (file) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           u"form-data; name=\"UploadFileHandle\"; filename=\"page.png\""_s);
            part.setBody(*file);
            multipart->append(part);
        }
        QNetworkRequest request(m_gateway.endpoint());
        for (const auto& [name, value] : signature())
            request.setRawHeader(name, value);
        QNetworkReply* reply = m_network.post(request, multipart);
        multipart->setParent(reply);
        return reply;
    }

    void start(std::function<void()> whenIdle) {
        m_whenIdle = std::move(whenIdle);
        QUrlQuery form;
        form.addQueryItem(u"token"_s, QString::fromLatin1(m_gateway.clientToken()));
        form.addQueryItem(u"UUID"_s, u"NONE"_s);
        form.addQueryItem(u"command"_s, u"ServerStatus"_s);
        QNetworkRequest request(m_gateway.endpoint());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
        for (const auto& [name, value] : signature())
            request.setRawHeader(name, value);
        QNetworkReply* reply = m_network.post(request, form.query(QUrl::FullyEncoded).toUtf8());
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            reply->deleteLater();
            m_uuid = answer.value(u"UUID"_s).toString();
            m_token = answer.value(u"Token"_s).toString();
            m_ready = true;
        });
    }
    bool ready() const { return m_ready; }

    void run() {
        if (m_next >= static_cast<int>(m_queue.size())) {
            m_whenIdle();
            return;
        }
        const int job = m_next++;
        const Page& page = m_pages[static_cast<std::size_t>(m_queue[static_cast<std::size_t>(job)])];
        const QString clientToken = QString::fromLatin1(m_gateway.clientToken());
        QNetworkReply* upload = post({{u"command"_s, u"UploadFile"_s},
                                      {u"UUID"_s, m_uuid},
                                      {u"UToken"_s, m_token},
                                      {u"token"_s, clientToken}},
                                     &page.bytes);
        connect(upload, &QNetworkReply::finished, this, [this, upload, job, clientToken] {
            const QString name =
                QJsonDocument::fromJson(upload->readAll()).object().value(u"message"_s).toString();
            upload->deleteLater();
            QNetworkReply* convert = post({{u"filename"_s, name},
                                           {u"command"_s, u"ConvertFile"_s},
                                           {u"UUID"_s, m_uuid},
                                           {u"UToken"_s, m_token},
                                           {u"token"_s, clientToken}},
                                          nullptr);
            connect(convert, &QNetworkReply::finished, this, [this, convert, job] {
                m_texts[static_cast<std::size_t>(job)] =
                    QJsonDocument::fromJson(convert->readAll()).object().value(u"Status"_s).toString();
                convert->deleteLater();
                run();
            });
        });
    }

private:
    GatewayProcess& m_gateway;
    const std::vector<Page>& m_pages;
    std::vector<int>& m_queue;
    int& m_next;
    std::vector<QString>& m_texts;
    QNetworkAccessManager m_network;
    QString m_uuid;
    QString m_token;
    bool m_ready = false;
    std::function<void()> m_whenIdle;
};

double runGateway(GatewayProcess& gateway, const std::vector<Page>& pages, std::vector<int>& queue, int lanes,
                  std::vector<QString>& texts) {
    texts.assign(queue.size(), QString());
    int next = 0;
    int idle = 0;
    QEventLoop loop;
    std::vector<std::unique_ptr<Lane>> all;
    for (int i = 0; i < lanes; ++i) {
        all.push_back(std::make_unique<Lane>(gateway, pages, queue, next, texts));
        all.back()->start([&] {
            if (++idle == lanes)
                loop.quit();
        });
    }
    while (!std::all_of(all.begin(), all.end(), [](const auto& lane) { return lane->ready(); }))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QElapsedTimer timer;
    timer.start();
    for (auto& lane : all)
        lane->run();
    loop.exec();
    return timer.elapsed() / 1000.0;
}

double runCommandLine(const std::vector<Page>& pages, const std::vector<int>& queue, int lanes,
                      std::vector<QString>& texts) {
    texts.assign(queue.size(), QString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    std::vector<std::unique_ptr<QProcess>> running(static_cast<std::size_t>(lanes));
    std::vector<int> jobOf(static_cast<std::size_t>(lanes), -1);
    std::size_t next = 0;
    std::size_t done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < queue.size()) {
        for (std::size_t lane = 0; lane < running.size(); ++lane) {
            QProcess* process = running[lane].get();
            if (process && process->state() == QProcess::NotRunning) {
                texts[static_cast<std::size_t>(jobOf[lane])] =
                    QString::fromUtf8(process->readAllStandardOutput());
                running[lane].reset();
                ++done;
            }
            if (!running[lane] && next < queue.size()) {
                running[lane] = std::make_unique<QProcess>();
                running[lane]->setProcessEnvironment(environment);
                running[lane]->start(u"tesseract"_s, {pages[static_cast<std::size_t>(queue[next])].path,
                                                      u"-"_s, u"-l"_s, u"fas+eng"_s, u"--oem"_s, u"1"_s});
                jobOf[lane] = static_cast<int>(next++);
            }
        }
        for (auto& process : running)
            if (process) {
                process->waitForFinished(20);
                break;
            }
    }
    return timer.elapsed() / 1000.0;
}

void printAccuracy(const char* who, const std::vector<Page>& pages, const std::vector<int>& queue,
                   const std::vector<QString>& texts) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (std::size_t job = 0; job < queue.size(); ++job) {
            if (queue[job] != static_cast<int>(p))
                continue;
            const double cer =
                scanvo::ocr::eval::charErrorRate(pages[p].truth.toStdString(), texts[job].toStdString());
            std::printf("  %-8s %-14s character accuracy %5.1f%%\n", who, qPrintable(pages[p].name),
                        100.0 * (1.0 - cer));
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 2;
    int lanes = QThread::idealThreadCount();
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--rounds"_s)
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--concurrency"_s)
            lanes = arguments[i + 1].toInt();
    }

    std::vector<Page> pages;
    const QDir dir(QStringLiteral(SCANVO_OCR_PAGES_DIR));
    for (const QString& png : dir.entryList({u"*.png"_s}, QDir::Files, QDir::Name)) {
        Page page;
        page.name = png.chopped(4);
        page.path = dir.filePath(png);
        QFile picture(page.path);
        QFile truth(dir.filePath(page.name + u".txt"_s));
        if (!picture.open(QIODevice::ReadOnly) || !truth.open(QIODevice::ReadOnly))
            continue;
        page.bytes = picture.readAll();
        page.truth = truth.readAll();
        pages.push_back(page);
    }
    if (pages.empty()) {
        std::fprintf(stderr, "no pages in %s\n", SCANVO_OCR_PAGES_DIR);
        return 1;
    }
    // Every page `rounds` times per lane, interleaved so that lanes mix the pages.
    std::vector<int> queue;
    for (int i = 0; i < rounds * lanes; ++i)
        for (std::size_t p = 0; p < pages.size(); ++p)
            queue.push_back(static_cast<int>(p));

    // The gateway's own startup data with no cooldown, so that each lane converts back to back.
    QTemporaryDir work;
    QFile original(QStringLiteral(SCANVO_GATEWAY_DATA_DIR "/startup.json"));
    QFile copy(work.filePath(u"startup.json"_s));
    if (!original.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot copy the startup data\n");
        return 1;
    }
    QJsonObject data = QJsonDocument::fromJson(original.readAll()).object();
    data[u"FreeConvertDelay"_s] = u"0"_s;
    copy.write(QJsonDocument(data).toJson());
    copy.close();

    GatewayProcess gateway;
    GatewayProcess::Options options;
    options.workers = lanes;
    options.keepLog = false;
    options.config =
        QJsonObject{{u"startupDataFile"_s, copy.fileName()},
                    {u"limits"_s, QJsonObject{{u"queueCapacity"_s, lanes * 2},
                                              // one client converts every page
                                              {u"conversionsPerAddress"_s, QJsonObject{{u"amount"_s, 0}}}}}};
    if (!gateway.start(options)) {
        std::fprintf(stderr, "%s\n", qPrintable(gateway.errorString()));
        return 1;
    }
    std::printf("%zu conversions of %zu pages, %d at a time\n", queue.size(), pages.size(), lanes);

    std::vector<QString> warmup;
    std::vector<int> warmQueue(static_cast<std::size_t>(lanes), 0);
    runGateway(gateway, pages, warmQueue, lanes, warmup);

    std::vector<QString> gatewayTexts;
    const double gatewaySeconds = runGateway(gateway, pages, queue, lanes, gatewayTexts);
    std::vector<QString> cliTexts;
    const double cliSeconds = runCommandLine(pages, queue, lanes, cliTexts);

    const double gatewayRate = static_cast<double>(queue.size()) / gatewaySeconds;
    const double cliRate = static_cast<double>(queue.size()) / cliSeconds;
    std::printf("scanvo-gateway  %6.2f s  %6.2f pages/s\n", gatewaySeconds, gatewayRate);
    std::printf("tesseract CLI   %6.2f s  %6.2f pages/s\n", cliSeconds, cliRate);
    std::printf("gateway / CLI   %6.2f\n", gatewayRate / cliRate);
    const auto failed = std::count(gatewayTexts.begin(), gatewayTexts.end(), u"ConvertError"_s) +
                        std::count(gatewayTexts.begin(), gatewayTexts.end(), QString());
    std::printf("gateway answers without text: %lld\n", static_cast<long long>(failed));
    printAccuracy("gateway", pages, queue, gatewayTexts);
    printAccuracy("CLI", pages, queue, cliTexts);
    gateway.stop();
    return 0;
}
