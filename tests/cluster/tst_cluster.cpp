// Three gateways of this build behind HAProxy with their state in Redis, started by
// scripts/cluster on loopback: whole flows across gateways, the cooldown across gateways,
// TLS at the balancer, a gateway killed under load, Redis stopped and started again, and the
// balancer's per-address limits.
#include "support/cluster_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using scanvo::test::ClusterProcess;
using scanvo::test::FlowClient;
using scanvo::test::FlowEndpoint;
using Clock = std::chrono::steady_clock;

namespace {

std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The number of requests of one command in a gateway's log ("POST /… ConvertFile 200 …").
int served(const QByteArray& log, const QByteArray& command) {
    int count = 0;
    for (const QByteArray& line : log.split('\n'))
        if (line.startsWith("POST ") && line.contains(" " + command + " 200 "))
            ++count;
    return count;
}

// Running, not ended (a zombie that nobody has reaped yet counts as ended).
bool alive(qint64 pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

// Requests that HAProxy's log shows as sent to another gateway after a failed connection: the
// retries field ("+1") of its request lines.
int redispatched(const QByteArray& log) {
    static const QRegularExpression retried(u" \\d+/\\d+/\\d+/\\d+/\\+\\d+ "_s);
    int count = 0;
    for (const QByteArray& line : log.split('\n'))
        count += retried.match(QString::fromUtf8(line)).hasMatch() ? 1 : 0;
    return count;
}

// Whether a connection to 127.0.0.1:PORT is refused, as it is once the process that listened
// there has closed its sockets. A killed process closes them only when its last thread is
// gone, which may be well after its main thread shows as ended.
bool refuses(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// The gateways' per-address budgets lifted.
constexpr const char* unlimited =
    R"({"newInstallationsPerAddress": {"amount": 0}, )"
    R"("conversionsPerAddress": {"amount": 0}, "uploadBytesPerAddress": {"amount": 0}})";

} // namespace

class TestCluster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void flowsAcrossGateways();
    void cooldownAcrossGateways();
    void tlsAtTheBalancer();
    void gatewayKilledUnderLoad();
    void redisStoppedAndStarted();
    void perAddressLimits_data();
    void perAddressLimits();
    void budgetsPerClientBehindBalancer();
    void cleanupTestCase();

private:
    ClusterProcess m_cluster;
    std::string m_page;
};

void TestCluster::initTestCase() {
    m_page = readFile(scanvo::test::fixture(u"ocr/clean-naskh.png"_s));
    QVERIFY(!m_page.empty());
    // No limits here: every request of these tests comes from 127.0.0.1.
    QVERIFY2(m_cluster.up(3, {u"--workers"_s, u"1"_s, u"--new-per-minute"_s, u"100000"_s,
                              u"--uploads-per-minute"_s, u"100000"_s, u"--conversions-per-minute"_s,
                              u"100000"_s, u"--limits"_s, QString::fromLatin1(unlimited)}),
             qPrintable(m_cluster.errorString()));
}

void TestCluster::cleanupTestCase() {
    QVERIFY(m_cluster.down());
}

// Each step on another gateway, directly; then whole flows through HAProxy, spread over all.
void TestCluster::flowsAcrossGateways() {
    FlowClient first(m_cluster.gateway(1));
    FlowClient second(m_cluster.gateway(2));
    FlowClient third(m_cluster.gateway(3));
    const QJsonObject session = first.serverStatus().json();
    const std::string uuid = session.value(u"UUID"_s).toString().toStdString();
    const std::string token = session.value(u"Token"_s).toString().toStdString();
    QVERIFY(!uuid.empty());
    const auto upload = second.uploadFile(uuid, token, m_page);
    QCOMPARE(upload.status, 200);
    const std::string name = upload.json().value(u"message"_s).toString().toStdString();
    const auto converted = third.convertFile(uuid, token, name);
    QCOMPARE(converted.status, 200);
    const QString text = converted.json().value(u"Status"_s).toString();
    QVERIFY2(!text.isEmpty() && text != u"ConvertError"_s, qPrintable(text));
    QCOMPARE(first.convertFile(uuid, token, name).status, 404); // converted once

    // Through HAProxy, six flows at a time: least connections spreads them over the three.
    std::vector<std::thread> lanes;
    std::atomic<int> ok{0};
    for (int lane = 0; lane < 6; ++lane)
        lanes.emplace_back([&] {
            FlowClient client(m_cluster.balancer());
            for (int i = 0; i < 2; ++i)
                ok += client.flow(m_page).ok ? 1 : 0;
        });
    for (std::thread& lane : lanes)
        lane.join();
    QCOMPARE(ok.load(), 12);
    for (int number = 1; number <= 3; ++number)
        QVERIFY2(served(m_cluster.gatewayLog(number), "ConvertFile") >= 2,
                 qPrintable(QString::number(number)));
}

// Two conversions of one installation at the same moment through two gateways: one text and
// one cooldown answer; the cooldown then holds on every gateway and through HAProxy.
void TestCluster::cooldownAcrossGateways() {
    FlowClient setup(m_cluster.balancer());
    const QJsonObject session = setup.serverStatus().json();
    const std::string uuid = session.value(u"UUID"_s).toString().toStdString();
    const std::string token = session.value(u"Token"_s).toString().toStdString();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(
            setup.uploadFile(uuid, token, m_page).json().value(u"message"_s).toString().toStdString());

    FlowClient::Answer one;
    FlowClient::Answer two;
    std::thread a([&] { one = FlowClient(m_cluster.gateway(1)).convertFile(uuid, token, names[0]); });
    std::thread b([&] { two = FlowClient(m_cluster.gateway(2)).convertFile(uuid, token, names[1]); });
    a.join();
    b.join();
    QList<int> statuses = {one.status, two.status};
    std::sort(statuses.begin(), statuses.end());
    QCOMPARE(statuses, (QList<int>{200, 429}));

    for (int number = 1; number <= 3; ++number)
        QCOMPARE(FlowClient(m_cluster.gateway(number)).convertFile(uuid, token, names[2]).status, 429);
    const auto balanced = setup.convertFile(uuid, token, names[2]);
    QCOMPARE(balanced.status, 429);
    QVERIFY(!balanced.header("Retry-After").empty());
}

// TLS ends at HAProxy: a ServerStatus over HTTPS, checked against the cluster's certificate.
void TestCluster::tlsAtTheBalancer() {
    QFile pem(m_cluster.folder() + u"/tls.pem"_s);
    QVERIFY(pem.open(QIODevice::ReadOnly));
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem.readAll());
    QVERIFY(!certificates.isEmpty());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(certificates);

    const auto endpoint = m_cluster.balancer();
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    QNetworkRequest request(
        QUrl(u"https://127.0.0.1:%1/api/scanvoapp/dart/getway"_s.arg(m_cluster.tlsPort())));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded"_ba);
    request.setRawHeader("X-Timestamp", timestamp);
    request.setRawHeader("X-Signature", QMessageAuthenticationCode::hash(
                                            "token=" + endpoint.clientToken + "&timestamp=" + timestamp,
                                            endpoint.signingKey, QCryptographicHash::Sha256)
                                            .toHex());
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, "token=" + endpoint.clientToken +
                                                     "&UUID=NONE&command=ServerStatus&Platform=windows");
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(QJsonDocument::fromJson(reply->readAll()).object().value(u"UUID"_s).toString().size() == 36);
    reply->deleteLater();
}

// Whole flows from eight lanes through HAProxy; gateway 2 is killed with SIGKILL in the
// middle. Only requests that reached it before it was gone may fail: every step sent once its
// port refuses connections is served by the others (HAProxy tries another gateway when the
// connection is refused, before it has sent anything), also before the health checks have
// taken it out.
void TestCluster::gatewayKilledUnderLoad() {
    const qint64 victim = m_cluster.pid(u"gateway-2"_s);
    const quint16 victimPort = m_cluster.gateway(2).port;
    QVERIFY(victim > 0);
    QVERIFY(!refuses(victimPort));
    std::atomic<bool> killed{false};
    std::mutex mutex;
    std::vector<FlowClient::Flow> failures;
    std::atomic<int> ok{0};
    std::atomic<int> okAfterKill{0};
    const auto end = Clock::now() + std::chrono::seconds(10);
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < 8; ++lane)
        lanes.emplace_back([&] {
            FlowClient client(m_cluster.balancer());
            while (Clock::now() < end) {
                const bool afterKill = killed;
                FlowClient::Flow flow = client.flow(m_page);
                if (flow.ok) {
                    ++ok;
                    okAfterKill += afterKill ? 1 : 0;
                    continue;
                }
                std::lock_guard lock(mutex);
                failures.push_back(std::move(flow));
            }
        });
    QThread::msleep(3000);
    const int okBefore = ok;
    const auto signalled = Clock::now();
    QCOMPARE(::kill(static_cast<pid_t>(victim), SIGKILL), 0);
    Clock::time_point mainThreadEnded{};
    while (!refuses(victimPort) && Clock::now() < signalled + std::chrono::seconds(5)) {
        if (mainThreadEnded == Clock::time_point{} && !alive(victim))
            mainThreadEnded = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto goneAt = Clock::now();
    if (mainThreadEnded == Clock::time_point{})
        mainThreadEnded = goneAt;
    killed = true;
    for (std::thread& lane : lanes)
        lane.join();

    QVERIFY2(refuses(victimPort), "the killed gateway's port still takes connections");
    QVERIFY2(okBefore >= 8, qPrintable(QString::number(okBefore)));
    QVERIFY2(okAfterKill >= 8, qPrintable(QString::number(okAfterKill)));
    QVERIFY2(failures.size() <= 8, qPrintable(QString::number(failures.size())));
    for (const FlowClient::Flow& flow : failures) {
        const auto sentMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(flow.failedStepStarted - goneAt).count();
        qInfo("failed: step %d sent %lld ms after the gateway was gone, status %d", flow.failedStep,
              static_cast<long long>(sentMs), flow.failed.status);
        // No answer at all, or HAProxy's for a gateway that went away: never one of a gateway's own.
        QVERIFY2(flow.failed.status == 0 || flow.failed.status == 502, flow.failed.body.c_str());
        QVERIFY2(flow.failedStepStarted < goneAt,
                 qPrintable(
                     u"step %1 sent %2 ms after the gateway was gone failed with %3 %4"_s.arg(flow.failedStep)
                         .arg(sentMs)
                         .arg(flow.failed.status)
                         .arg(QString::fromStdString(flow.failed.body))));
    }
    // Between its end and the health checks' verdict, the killed gateway was still picked (it had
    // the fewest connections): those requests were refused and went on to another.
    const int retried = redispatched(m_cluster.balancerLog());
    QVERIFY2(retried >= 1, "HAProxy sent no request on to another gateway");
    auto since = [&](Clock::time_point at) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(at - signalled).count());
    };
    qInfo("flows: %d before the kill, %d after it, %zu failed (in flight on the killed gateway; after the "
          "signal its main thread ended in %lld ms, its port refused connections in %lld ms); HAProxy sent "
          "%d requests to another gateway after a refused connection",
          okBefore, okAfterKill.load(), failures.size(), since(mainThreadEnded), since(goneAt), retried);
}

// Redis stops: the gateways answer 503 with the reason and fail their health checks, HAProxy
// answers 503 with a reason of its own once none is healthy; Redis starts again: service
// comes back without restarting anything, and what was stored before is still there.
void TestCluster::redisStoppedAndStarted() {
    FlowClient balancer(m_cluster.balancer());
    const QJsonObject before = balancer.serverStatus().json();
    const std::string uuid = before.value(u"UUID"_s).toString().toStdString();
    const std::string token = before.value(u"Token"_s).toString().toStdString();
    QVERIFY(!uuid.empty());
    QThread::msleep(1100); // Redis writes its append-only file every second

    const qint64 redis = m_cluster.pid(u"redis"_s);
    QVERIFY(redis > 0);
    QCOMPARE(::kill(static_cast<pid_t>(redis), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!alive(redis), 20000);

    FlowClient direct(m_cluster.gateway(1));
    const auto refused = direct.serverStatus();
    QCOMPARE(refused.status, 503);
    QVERIFY2(refused.json().value(u"error"_s).toString().contains(u"store"_s), refused.body.c_str());
    QCOMPARE(direct.get("/health").status, 503);
    const auto balanced = balancer.serverStatus();
    QCOMPARE(balanced.status, 503);
    QVERIFY2(!balanced.json().value(u"error"_s).toString().isEmpty(), balanced.body.c_str());
    // Once the health checks have failed, HAProxy itself says why.
    QTRY_VERIFY_WITH_TIMEOUT(FlowClient(m_cluster.balancer())
                                 .serverStatus()
                                 .json()
                                 .value(u"error"_s)
                                 .toString()
                                 .contains(u"no gateway"_s),
                             10000);

    QVERIFY2(m_cluster.startRedisAgain(), qPrintable(m_cluster.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(FlowClient(m_cluster.balancer()).serverStatus().status, 200, 15000);
    QCOMPARE(direct.get("/health").status, 200);
    QCOMPARE(balancer.uploadFile(uuid, token, m_page).status, 200);
    QVERIFY(balancer.flow(m_page).ok);
}

void TestCluster::perAddressLimits_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("command");
    QTest::newRow("new identities") << u"--new-per-minute"_s << u"ServerStatus"_s;
    QTest::newRow("uploads") << u"--uploads-per-minute"_s << u"UploadFile"_s;
    QTest::newRow("conversions") << u"--conversions-per-minute"_s << u"ConvertFile"_s;
}

// A cluster of one gateway with a budget of 3 a minute: the fourth is refused by HAProxy
// with 429 and a reason; the other commands and known installations still pass.
void TestCluster::perAddressLimits() {
    QFETCH(QString, flag);
    QFETCH(QString, command);
    ClusterProcess small;
    QVERIFY2(small.up(1, {u"--workers"_s, u"1"_s, flag, u"3"_s}), qPrintable(small.errorString()));
    FlowClient client(small.balancer());
    const QJsonObject session = client.serverStatus().json();
    const std::string uuid = session.value(u"UUID"_s).toString().toStdString();
    std::string token = session.value(u"Token"_s).toString().toStdString();
    auto once = [&]() -> FlowClient::Answer {
        if (command == u"ServerStatus"_s)
            return client.serverStatus();
        if (command == u"UploadFile"_s)
            return client.uploadFile(uuid, token, m_page);
        // ConvertFile of an upload that is not there: the gateway answers 404, HAProxy counts it.
        return client.convertFile(uuid, token, "00");
    };
    const int allowed = command == u"ServerStatus"_s ? 2 : 3; // the first ServerStatus counted too
    for (int i = 0; i < allowed; ++i)
        QVERIFY(once().status != 429);
    const auto refused = once();
    QCOMPARE(refused.status, 429);
    QVERIFY2(refused.json().value(u"error"_s).toString().contains(u"from this address"_s),
             refused.body.c_str());
    QCOMPARE(refused.header("Retry-After"), std::string("60"));
    // A known installation's ServerStatus makes no new identity and is not limited by that.
    const auto known = client.serverStatus(uuid);
    QCOMPARE(known.status, 200);
    QVERIFY(small.down());
}

// The gateways' own budgets (kept in Redis) hold for each client behind HAProxy, which passes
// the client's address on: two clients on two loopback addresses each get their two new
// identities, and the third of one is refused by the gateway whichever way it comes. A
// forwarded address is believed from HAProxy's address alone: the same header sent by the
// client to HAProxy, or to a gateway directly from another address, changes nothing.
void TestCluster::budgetsPerClientBehindBalancer() {
    ClusterProcess small;
    QVERIFY2(small.up(1, {u"--workers"_s, u"1"_s, u"--limits"_s,
                          uR"({"newInstallationsPerAddress": {"amount": 2, "periodSeconds": 3600}})"_s}),
             qPrintable(small.errorString()));
    auto from = [](FlowEndpoint endpoint, const char* address) {
        endpoint.sourceAddress = address;
        return endpoint;
    };
    FlowClient first(from(small.balancer(), "127.0.0.2"));
    FlowClient second(from(small.balancer(), "127.0.0.3"));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(first.serverStatus().status, 200);
        QCOMPARE(second.serverStatus().status, 200);
    }
    const auto refused = first.serverStatus();
    QCOMPARE(refused.status, 429);
    QVERIFY2(refused.json().value(u"error"_s).toString().contains(u"new installations from this address"_s),
             refused.body.c_str());
    QVERIFY(!refused.header("Retry-After").empty());

    // A header of the client's own through HAProxy: dropped there, the budget is still its own.
    FlowClient forging(from(small.balancer(), "127.0.0.2"));
    forging.setExtraHeaders("X-Forwarded-For: 127.0.0.99\r\n");
    QCOMPARE(forging.serverStatus().status, 429);
    // Straight to the gateway from an address it does not trust: the header is not read.
    FlowClient direct(from(small.gateway(1), "127.0.0.2"));
    direct.setExtraHeaders("X-Forwarded-For: 127.0.0.99\r\n");
    QCOMPARE(direct.serverStatus().status, 429);
    // From HAProxy's address it is: 127.0.0.99 has a budget of its own.
    FlowClient trusted(from(small.gateway(1), "127.0.0.1"));
    trusted.setExtraHeaders("X-Forwarded-For: 127.0.0.99\r\n");
    QCOMPARE(trusted.serverStatus().status, 200);
    QVERIFY(small.down());
}

SCANVO_TEST_MAIN(TestCluster)
#include "tst_cluster.moc"
