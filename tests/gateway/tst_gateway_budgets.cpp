// What one client address may take of the gateway: new identities, conversions, and that a
// flood of new identities leaves the installations in use alone. Clients speak from several
// loopback addresses (127.0.0.x), as separate machines would.
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QTcpSocket>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;
using scanvo::test::GatewayTestClient;
using scanvo::test::HttpReply;

namespace {

struct Installation {
    QString uuid;
    QString token;
};

Installation installationOf(const HttpReply& reply) {
    return {reply.json().value(u"UUID"_s).toString(), reply.json().value(u"Token"_s).toString()};
}

// Recognition fails at once on these bytes (no picture), which is all a budget needs.
const QByteArray notAPicture(1024, 'n');

} // namespace

class TestGatewayBudgets : public QObject {
    Q_OBJECT

private slots:
    // Past its budget, an address gets no new identity; known ones and other addresses do.
    void newIdentitiesPerAddress() {
        GatewayProcess gateway;
        QVERIFY2(start(gateway, {{u"newInstallationsPerAddress"_s,
                                  QJsonObject{{u"amount"_s, 3}, {u"periodSeconds"_s, 3600}}}}),
                 qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        QStringList issued;
        for (int i = 0; i < 3; ++i) {
            const HttpReply reply = client.serverStatusFrom(u"127.0.0.2"_s);
            QCOMPARE(reply.status, 200);
            issued << installationOf(reply).uuid;
        }
        QCOMPARE(QSet<QString>(issued.begin(), issued.end()).size(), 3);

        const HttpReply refused = client.serverStatusFrom(u"127.0.0.2"_s);
        QCOMPARE(refused.status, 429);
        QVERIFY(!refused.json().contains(u"UUID"_s));
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        // An unknown id makes a new identity as "NONE" does.
        QCOMPARE(client.serverStatusFrom(u"127.0.0.2"_s, u"c0ffee00-0000-4000-8000-000000000000"_s).status,
                 429);

        const HttpReply known = client.serverStatusFrom(u"127.0.0.2"_s, issued.first());
        QCOMPARE(known.status, 200);
        QCOMPARE(installationOf(known).uuid, issued.first());
        QCOMPARE(client.serverStatusFrom(u"127.0.0.3"_s).status, 200);
        QVERIFY(gateway.stop());
    }

    // A full store forgets idle installations for new ones, never one with an upload waiting
    // or a conversion of late; when only such are left, no new identity is made.
    void floodLeavesInstallationsInUse() {
        GatewayProcess gateway;
        QVERIFY2(start(gateway, {{u"maxInstallations"_s, 4},
                                 {u"newInstallationsPerAddress"_s, QJsonObject{{u"amount"_s, 0}}}}),
                 qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const Installation pending = installationOf(client.serverStatusFrom(u"127.0.0.2"_s));
        const HttpReply stored =
            client.uploadFileFrom(u"127.0.0.2"_s, pending.uuid, pending.token, notAPicture);
        QCOMPARE(stored.status, 200);
        const Installation converted = installationOf(client.serverStatusFrom(u"127.0.0.3"_s));
        const QString name =
            client.uploadFileFrom(u"127.0.0.3"_s, converted.uuid, converted.token, notAPicture)
                .json()
                .value(u"message"_s)
                .toString();
        QCOMPARE(client.convertFileFrom(u"127.0.0.3"_s, converted.uuid, converted.token, name).status, 200);
        const Installation idle = installationOf(client.serverStatusFrom(u"127.0.0.4"_s));

        for (int i = 0; i < 40; ++i)
            QCOMPARE(client.serverStatusFrom(u"127.0.0.5"_s).status, 200);

        // The upload is still there to convert, under the same token.
        const HttpReply conversion = client.convertFileFrom(u"127.0.0.2"_s, pending.uuid, pending.token,
                                                            stored.json().value(u"message"_s).toString());
        QCOMPARE(conversion.status, 200);
        QCOMPARE(conversion.json().value(u"Status"_s).toString(), u"ConvertError"_s);
        QCOMPARE(installationOf(client.serverStatusFrom(u"127.0.0.3"_s, converted.uuid)).uuid,
                 converted.uuid);
        QVERIFY(installationOf(client.serverStatusFrom(u"127.0.0.4"_s, idle.uuid)).uuid != idle.uuid);

        // Two more with uploads waiting, and every installation kept is in use: the next new
        // identity finds no room, and none of them is pushed out.
        QList<Installation> kept = {pending, converted};
        for (int i = 0; i < 2; ++i) {
            kept << installationOf(client.serverStatusFrom(u"127.0.0.6"_s));
            QCOMPARE(client.uploadFileFrom(u"127.0.0.6"_s, kept.last().uuid, kept.last().token, notAPicture)
                         .status,
                     200);
        }
        const HttpReply full = client.serverStatusFrom(u"127.0.0.7"_s);
        QCOMPARE(full.status, 503);
        QVERIFY(full.header("Retry-After").toInt() > 0);
        for (const Installation& installation : kept)
            QCOMPARE(installationOf(client.serverStatusFrom(u"127.0.0.6"_s, installation.uuid)).uuid,
                     installation.uuid);
        QVERIFY(gateway.stop());
    }

    // A new identity per conversion does not get past the address's own limit.
    void conversionsPerAddress() {
        GatewayProcess gateway;
        QVERIFY2(start(gateway, {{u"conversionsPerAddress"_s,
                                  QJsonObject{{u"amount"_s, 2}, {u"periodSeconds"_s, 3600}}}}),
                 qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const auto convertAsNewInstallation = [&](const QString& source) {
            const Installation fresh = installationOf(client.serverStatusFrom(source));
            const QString name = client.uploadFileFrom(source, fresh.uuid, fresh.token, notAPicture)
                                     .json()
                                     .value(u"message"_s)
                                     .toString();
            return std::make_pair(std::make_pair(fresh, name),
                                  client.convertFileFrom(source, fresh.uuid, fresh.token, name));
        };
        QCOMPARE(convertAsNewInstallation(u"127.0.0.2"_s).second.status, 200);
        QCOMPARE(convertAsNewInstallation(u"127.0.0.2"_s).second.status, 200);
        const auto [third, refused] = convertAsNewInstallation(u"127.0.0.2"_s);
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        QVERIFY(refused.json().value(u"error"_s).toString().contains(u"address"_s));
        // Another address converts at once; the refused upload is still there to convert.
        QCOMPARE(convertAsNewInstallation(u"127.0.0.3"_s).second.status, 200);
        QCOMPARE(
            client.convertFileFrom(u"127.0.0.3"_s, third.first.uuid, third.first.token, third.second).status,
            200);
        QVERIFY(gateway.stop());
    }

    // By default one address holds only so many connections at once; others are still served.
    void connectionsPerAddress() {
        GatewayProcess gateway;
        QVERIFY2(start(gateway, {}), qPrintable(gateway.errorString()));
        GatewayTestClient client(gateway);
        const QUrl origin(gateway.origin());
        const auto connectFrom = [&](const QString& source) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(source));
            socket->connectToHost(origin.host(), static_cast<quint16>(origin.port()));
            socket->waitForConnected(5000);
            socket->write("POST /api/scanvoapp/dart/getway HTTP/1.1\r\nHost: x\r\n"); // and no more
            socket->flush();
            return socket;
        };
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 32; ++i)
            held.push_back(connectFrom(u"127.0.0.2"_s));
        const std::unique_ptr<QTcpSocket> oneTooMany = connectFrom(u"127.0.0.2"_s);
        QVERIFY(oneTooMany->state() == QAbstractSocket::UnconnectedState ||
                oneTooMany->waitForDisconnected(5000));
        QCOMPARE(oneTooMany->readAll(), QByteArray());
        for (const auto& socket : held)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(client.serverStatusFrom(u"127.0.0.3"_s).status, 200);
        held.clear();
        QTRY_COMPARE_WITH_TIMEOUT(client.serverStatusFrom(u"127.0.0.2"_s).status, 200, 5000);
        QVERIFY(gateway.stop());
    }

private:
    static bool start(GatewayProcess& gateway, const QJsonObject& limits) {
        GatewayProcess::Options options;
        options.config = QJsonObject{{u"limits"_s, limits}};
        return gateway.start(options);
    }
};

SCANVO_TEST_MAIN(TestGatewayBudgets)
#include "tst_gateway_budgets.moc"
