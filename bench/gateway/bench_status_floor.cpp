// ServerStatus on one gateway beside its floor, in one run: libmicrohttpd set up as the gateway
// sets it up (the same polling, thread pool and limits), answering a fixed body of the same
// size, under the same load (wrk, 2 threads x 16 connections). Both servers run on the same
// cores (--cpus), one after the other; wrk runs on others (--load-cpus).
//
//   scanvo-bench-status-floor [--seconds S] [--cpus LIST] [--load-cpus LIST] [--rounds N] [--gateway BIN]
#include "support/flow_client.h"
#include "support/gateway_process.h"
#include "wrk_run.h"

#include <QCoreApplication>
#include <QUrl>

#include <microhttpd.h>
#include <sched.h>

#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

bool pinTo(const QString& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString& range : list.split(u',')) {
        const QStringList ends = range.split(u'-');
        const int first = ends.value(0).toInt();
        const int last = ends.size() > 1 ? ends[1].toInt() : first;
        for (int cpu = first; cpu <= last; ++cpu)
            CPU_SET(cpu, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// The floor: the whole body read, then the fixed answer with the gateway's headers.
struct Floor {
    std::string body;

    static MHD_Result answer(void* self, MHD_Connection* connection, const char*, const char*, const char*,
                             const char*, std::size_t* uploadSize, void** context) {
        if (!*context) {
            *context = self;
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            *uploadSize = 0;
            return MHD_YES;
        }
        const std::string& text = static_cast<Floor*>(self)->body;
        MHD_Response* response = MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                                                 MHD_RESPMEM_PERSISTENT);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json; charset=utf-8");
        MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        return queued;
    }
};

struct Pair {
    scanvo::bench::WrkResult gateway;
    scanvo::bench::WrkResult floor;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 8;
    int rounds = 3;
    QString cpus = u"0-3"_s;
    QString loadCpus = u"4-5"_s;
    QString binary; // another build of the gateway, to compare
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--seconds"_s)
            seconds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--cpus"_s)
            cpus = arguments[i + 1];
        else if (arguments[i] == u"--load-cpus"_s)
            loadCpus = arguments[i + 1];
        else if (arguments[i] == u"--rounds"_s)
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--gateway"_s)
            binary = arguments[i + 1];
    }
    if (!pinTo(cpus)) {
        std::fprintf(stderr, "cannot run on cores %s\n", qPrintable(cpus));
        return 1;
    }
    scanvo::test::GatewayProcess gateway;
    scanvo::test::GatewayProcess::Options options;
    options.workers = 1;
    options.keepLog = false;
    options.binary = binary;
    if (!gateway.start(options)) {
        std::fprintf(stderr, "%s\n", qPrintable(gateway.errorString()));
        return 1;
    }
    const auto port = static_cast<quint16>(QUrl(gateway.origin()).port());
    scanvo::test::FlowClient client({port, gateway.signingKey(), gateway.clientToken()});
    const auto first = client.serverStatus();
    const std::string uuid = first.json().value(u"UUID"_s).toString().toStdString();
    const QByteArray body = "token=" + gateway.clientToken() +
                            "&Platform=windows&UUID=" + QByteArray::fromStdString(uuid) +
                            "&AppVersion=21&FirebaseToken=NONE&command=ServerStatus";

    Floor floor{std::string(client.serverStatus(uuid).body.size(), 'x')};
    // As HttpServer::start sets the gateway's daemon up.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_AUTO | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
        &Floor::answer, &floor, MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_CONNECTION_LIMIT, 512u,
        MHD_OPTION_CONNECTION_TIMEOUT, 30u, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        static_cast<std::size_t>(64 * 1024), MHD_OPTION_END);
    if (!daemon) {
        std::fprintf(stderr, "the floor did not start\n");
        return 1;
    }
    const auto floorPort = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT)->port;

    std::printf(
        "ServerStatus of a known installation, %zu bytes; wrk 2 threads x 16 connections, %d s; servers on "
        "cores %s, wrk on %s\n\n",
        floor.body.size(), seconds, qPrintable(cpus), qPrintable(loadCpus));
    std::printf("%-6s %14s %14s %8s %10s %10s %8s\n", "round", "gateway req/s", "floor req/s", "ratio",
                "gw p99 ms", "floor p99", "ratio");
    for (int round = 1; round <= rounds; ++round) {
        Pair pair;
        pair.gateway = scanvo::bench::runWrk(port, gateway.signingKey(), gateway.clientToken(), body, 2, 16,
                                             seconds, loadCpus);
        pair.floor = scanvo::bench::runWrk(floorPort, gateway.signingKey(), gateway.clientToken(), body, 2,
                                           16, seconds, loadCpus);
        if (!pair.gateway.failure.isEmpty() || !pair.floor.failure.isEmpty()) {
            std::fprintf(stderr, "%s%s\n", qPrintable(pair.gateway.failure), qPrintable(pair.floor.failure));
            return 1;
        }
        std::printf("%-6d %14.0f %14.0f %7.2fx %10.2f %10.2f %7.2fx%s\n", round,
                    pair.gateway.requestsPerSecond, pair.floor.requestsPerSecond,
                    pair.gateway.requestsPerSecond / pair.floor.requestsPerSecond, pair.gateway.p99Ms,
                    pair.floor.p99Ms, pair.gateway.p99Ms / pair.floor.p99Ms,
                    pair.gateway.errors > 0 ? " (gateway errors)" : "");
    }
    MHD_stop_daemon(daemon);
    gateway.stop();
    return 0;
}
