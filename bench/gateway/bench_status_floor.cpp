// ServerStatus on one gateway beside its floor, in one run: libmicrohttpd set up as the gateway
// sets it up (the same polling, thread pool and limits), answering a fixed body of the same
// size, under the same load (wrk, 2 threads x 16 connections). Both servers run on the same
// cores (--cpus), one after the other; wrk runs on others (--load-cpus). Beside requests per
// second and the 99th percentile, each server's processor time per request (user and system,
// from /proc): on a machine shared with other work, the steadier of the figures. The last line
// gives the medians of the rounds.
//
//   scanvo-bench-status-floor [--seconds S] [--cpus LIST] [--load-cpus LIST] [--rounds N] [--gateway BIN]
#include "support/flow_client.h"
#include "support/gateway_process.h"
#include "wrk_run.h"

#include <QCoreApplication>
#include <QUrl>

#include <microhttpd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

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

// User and system time a process has had, in seconds (fields 14 and 15 of /proc/PID/stat).
double processorSeconds(qint64 pid) {
    std::ifstream in("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')'); // the name may hold spaces
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field)
        fields >> skip;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    scanvo::bench::WrkResult load;
    double microsPerRequest = 0;
};

// One wrk run against `port`, with the processor time that `pid` (0: this process) spent on it.
Run measure(qint64 pid, quint16 port, const scanvo::test::GatewayProcess& gateway, const QByteArray& body,
            int seconds, const QString& loadCpus) {
    Run run;
    const double before = processorSeconds(pid);
    run.load = scanvo::bench::runWrk(port, gateway.signingKey(), gateway.clientToken(), body, 2, 16, seconds,
                                     loadCpus);
    const double requests = run.load.requestsPerSecond * seconds;
    if (requests > 0)
        run.microsPerRequest = (processorSeconds(pid) - before) * 1e6 / requests;
    return run;
}

QString loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return QString::fromStdString(one + " " + five + " " + fifteen);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
    if (!scanvo::bench::pinTo(cpus)) {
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
        "cores %s, wrk on %s; load average %s\n\n",
        floor.body.size(), seconds, qPrintable(cpus), qPrintable(loadCpus), qPrintable(loadAverage()));
    std::printf("%-6s %14s %14s %8s %10s %10s %8s %10s %10s %8s\n", "round", "gateway req/s", "floor req/s",
                "ratio", "gw p99 ms", "floor p99", "ratio", "gw us/req", "floor", "ratio");
    const qint64 gatewayPid = gateway.process().processId();
    // Unreported: both warmed up first (connections, allocator, caches).
    measure(gatewayPid, port, gateway, body, 2, loadCpus);
    measure(0, floorPort, gateway, body, 2, loadCpus);
    std::vector<double> throughput;
    std::vector<double> tail;
    std::vector<double> cost;
    for (int round = 1; round <= rounds; ++round) {
        const Run ours = measure(gatewayPid, port, gateway, body, seconds, loadCpus);
        const Run base = measure(0, floorPort, gateway, body, seconds, loadCpus);
        if (!ours.load.failure.isEmpty() || !base.load.failure.isEmpty()) {
            std::fprintf(stderr, "%s%s\n", qPrintable(ours.load.failure), qPrintable(base.load.failure));
            return 1;
        }
        throughput.push_back(ours.load.requestsPerSecond / base.load.requestsPerSecond);
        tail.push_back(ours.load.p99Ms / base.load.p99Ms);
        cost.push_back(ours.microsPerRequest / base.microsPerRequest);
        std::printf("%-6d %14.0f %14.0f %7.2fx %10.2f %10.2f %7.2fx %10.1f %10.1f %7.2fx%s\n", round,
                    ours.load.requestsPerSecond, base.load.requestsPerSecond, throughput.back(),
                    ours.load.p99Ms, base.load.p99Ms, tail.back(), ours.microsPerRequest,
                    base.microsPerRequest, cost.back(), ours.load.errors > 0 ? " (gateway errors)" : "");
    }
    std::printf("%-6s %14s %14s %7.2fx %10s %10s %7.2fx %10s %10s %7.2fx\n", "median", "", "",
                median(throughput), "", "", median(tail), "", "", median(cost));
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    MHD_stop_daemon(daemon);
    gateway.stop();
    return 0;
}
