// Many gateways behind HAProxy, in one run: whole flows per second (ServerStatus for a new
// installation, UploadFile, ConvertFile of a committed page) and the ServerStatus latency
// (wrk), through HAProxy with 1, 2 and 3 gateways, beside one gateway reached directly (the
// memory store, as scripts/run starts it, and the Redis store). Every server process runs on
// the same cores (--cpus, default 0-5) with the same number of recognition workers in all
// (--workers, default 6, shared out among the gateways); the load runs on other cores.
//
//   scanvo-bench-cluster [--seconds S] [--lanes N] [--cpus LIST] [--load-cpus LIST] [--workers N]
#include "support/cluster_process.h"
#include "support/gateway_process.h"
#include "wrk_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using scanvo::test::FlowClient;
using scanvo::test::FlowEndpoint;
using Clock = std::chrono::steady_clock;

namespace {

struct Settings {
    int seconds = 8;
    int lanes = 12;
    QString cpus = u"0-5"_s;
    QString loadCpus = u"6-9"_s;
    int workers = 6;
};

struct Measure {
    double flowsPerSecond = 0;
    long failedFlows = 0;
    scanvo::bench::WrkResult status;
};

Measure measure(const FlowEndpoint& endpoint, const std::string& page, const Settings& settings) {
    Measure result;
    // Whole flows from lanes of their own, each a fresh installation (so no cooldown meets it).
    std::atomic<long> ok{0};
    std::atomic<long> failed{0};
    const auto warm = Clock::now() + std::chrono::seconds(1);
    const auto end = warm + std::chrono::seconds(settings.seconds);
    std::vector<std::thread> lanes;
    for (int i = 0; i < settings.lanes; ++i)
        lanes.emplace_back([&] {
            scanvo::bench::pinTo(settings.loadCpus);
            FlowClient client(endpoint);
            while (Clock::now() < end) {
                const bool counted = Clock::now() >= warm;
                const bool done = client.flow(page).ok;
                if (counted)
                    (done ? ok : failed)++;
            }
        });
    for (std::thread& lane : lanes)
        lane.join();
    result.flowsPerSecond = static_cast<double>(ok) / settings.seconds;
    result.failedFlows = failed;

    // ServerStatus of a known installation, as the program sends at every start.
    FlowClient client(endpoint);
    const std::string uuid = client.serverStatus().json().value(u"UUID"_s).toString().toStdString();
    const QByteArray body = "token=" + endpoint.clientToken +
                            "&Platform=windows&UUID=" + QByteArray::fromStdString(uuid) +
                            "&AppVersion=21&FirebaseToken=NONE&command=ServerStatus";
    result.status = scanvo::bench::runWrk(endpoint.port, endpoint.signingKey, endpoint.clientToken, body, 2,
                                          16, settings.seconds, settings.loadCpus);
    return result;
}

void print(const char* name, const Measure& m) {
    if (!m.status.failure.isEmpty()) {
        std::printf("%-34s %8.1f %7ld   %s\n", name, m.flowsPerSecond, m.failedFlows,
                    qPrintable(m.status.failure));
        return;
    }
    std::printf("%-34s %8.1f %7ld %12.0f %9.2f %9.2f %7ld\n", name, m.flowsPerSecond, m.failedFlows,
                m.status.requestsPerSecond, m.status.p50Ms, m.status.p99Ms, m.status.errors);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Settings settings;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--seconds"_s)
            settings.seconds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--lanes"_s)
            settings.lanes = arguments[i + 1].toInt();
        else if (arguments[i] == u"--cpus"_s)
            settings.cpus = arguments[i + 1];
        else if (arguments[i] == u"--load-cpus"_s)
            settings.loadCpus = arguments[i + 1];
        else if (arguments[i] == u"--workers"_s)
            settings.workers = arguments[i + 1].toInt();
    }
    QFile pageFile(QStringLiteral(SCANVO_OCR_PAGES_DIR "/clean-naskh.png"));
    if (!pageFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the page\n");
        return 1;
    }
    const std::string page = pageFile.readAll().toStdString();
    // Every server started from here inherits these cores; the load pins itself elsewhere.
    if (!scanvo::bench::pinTo(settings.cpus)) {
        std::fprintf(stderr, "cannot run on cores %s\n", qPrintable(settings.cpus));
        return 1;
    }
    std::printf("servers on cores %s with %d recognition workers in all, load on %s; %d flow lanes, "
                "wrk 2 threads x 16 connections, %d s each after 1 s of warm-up\n\n",
                qPrintable(settings.cpus), settings.workers, qPrintable(settings.loadCpus), settings.lanes,
                settings.seconds);
    std::printf("%-34s %8s %7s %12s %9s %9s %7s\n", "", "flows/s", "failed", "status req/s", "p50 ms",
                "p99 ms", "errors");

    {
        scanvo::test::GatewayProcess gateway;
        scanvo::test::GatewayProcess::Options options;
        options.workers = settings.workers;
        options.keepLog = false;
        // One client address sends it all: no per-address limit, as behind HAProxy.
        const QJsonObject unlimited{{u"amount"_s, 0}};
        options.config = QJsonObject{{u"limits"_s, QJsonObject{{u"queueCapacity"_s, 256},
                                                               {u"perIpConnectionLimit"_s, 0},
                                                               {u"newInstallationsPerAddress"_s, unlimited},
                                                               {u"conversionsPerAddress"_s, unlimited},
                                                               {u"uploadBytesPerAddress"_s, unlimited}}}};
        if (!gateway.start(options)) {
            std::fprintf(stderr, "%s\n", qPrintable(gateway.errorString()));
            return 1;
        }
        const FlowEndpoint direct{static_cast<quint16>(QUrl(gateway.origin()).port()), gateway.signingKey(),
                                  gateway.clientToken()};
        print("1 gateway directly, memory store", measure(direct, page, settings));
    }
    for (int gateways = 1; gateways <= 3; ++gateways) {
        scanvo::test::ClusterProcess cluster;
        const QStringList limits = {u"--workers"_s,
                                    QString::number(std::max(1, settings.workers / gateways)),
                                    u"--new-per-minute"_s,
                                    u"100000000"_s,
                                    u"--uploads-per-minute"_s,
                                    u"100000000"_s,
                                    u"--conversions-per-minute"_s,
                                    u"100000000"_s};
        if (!cluster.up(gateways, limits)) {
            std::fprintf(stderr, "%s\n", qPrintable(cluster.errorString()));
            return 1;
        }
        if (gateways == 1)
            print("1 gateway directly, Redis store", measure(cluster.gateway(1), page, settings));
        const QByteArray name = "HAProxy, " + QByteArray::number(gateways) + " gateway(s), Redis";
        print(name.constData(), measure(cluster.balancer(), page, settings));
        cluster.down();
    }
    return 0;
}
