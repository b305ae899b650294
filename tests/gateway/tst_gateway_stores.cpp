// The two session stores side by side: what every gateway relies on holds for the memory
// store and for the Redis store alike (each case runs on both), and what only the shared
// store has to do (two gateways at the same moment, Redis going away and coming back) runs
// against a real redis-server on a unix socket.
#include "memory_session_store.h"
#include "redis_session_store.h"
#include "support/redis_process.h"
#include "support/test_main.h"

#include <sodium.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;
using namespace scanvo::gateway;
using namespace std::chrono_literals;

class TestGatewayStores : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionsAndTokens_data() { storeKinds(); }
    void sessionsAndTokens();
    void uploadsBelongToTheirInstallation_data() { storeKinds(); }
    void uploadsBelongToTheirInstallation();
    void conversionAndCooldown_data() { storeKinds(); }
    void conversionAndCooldown();
    void bounds_data() { storeKinds(); }
    void bounds();
    void expiry_data() { storeKinds(); }
    void expiry();
    void uploadClaimedOnceAtTheSameMoment_data() { storeKinds(); }
    void uploadClaimedOnceAtTheSameMoment();
    void oneConversionPerInstallationAtTheSameMoment_data() { storeKinds(); }
    void oneConversionPerInstallationAtTheSameMoment();
    void fullStoreKeepsInstallationsInUse_data() { storeKinds(); }
    void fullStoreKeepsInstallationsInUse();
    void addressBudgets_data() { storeKinds(); }
    void addressBudgets();
    void addressBudgetIsOneForAllGateways();
    void leaseOfADeadGatewayRunsOut();
    void redisGoneAndBack();
    void wrongPassword();

private:
    void storeKinds();
    // A store of the row's kind. Redis stores made with the same `shareWith` name share their
    // state (two gateways); every other call gets state of its own.
    std::unique_ptr<SessionStore> makeStore(std::size_t maxInstallations = 100, std::size_t maxPending = 4,
                                            const std::string& shareWith = {},
                                            std::chrono::milliseconds lease = 300s);
    RedisEndpoint endpoint() const;

    scanvo::test::RedisProcess m_redis;
    int m_prefixes = 0;
};

void TestGatewayStores::initTestCase() {
    QVERIFY(sodium_init() >= 0);
    // As in the gateway: a write to a connection that Redis closed is an error, not the end.
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY2(m_redis.start(), qPrintable(m_redis.errorString()));
}

void TestGatewayStores::storeKinds() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("memory") << u"memory"_s;
    QTest::newRow("redis") << u"redis"_s;
}

RedisEndpoint TestGatewayStores::endpoint() const {
    RedisEndpoint endpoint;
    endpoint.socketPath = m_redis.socketPath().toStdString();
    endpoint.password = m_redis.password().toStdString();
    return endpoint;
}

std::unique_ptr<SessionStore> TestGatewayStores::makeStore(std::size_t maxInstallations,
                                                           std::size_t maxPending,
                                                           const std::string& shareWith,
                                                           std::chrono::milliseconds lease) {
    const QString kind = QTest::currentDataTag() ? QString::fromLatin1(QTest::currentDataTag()) : u"redis"_s;
    if (kind == u"memory"_s)
        return std::make_unique<MemorySessionStore>(maxInstallations, maxPending);
    RedisSessionStore::Options options;
    options.maxInstallations = maxInstallations;
    options.maxPendingUploads = maxPending;
    options.conversionLease = lease;
    options.prefix =
        shareWith.empty() ? "t" + std::to_string(++m_prefixes) + ":" : "shared-" + shareWith + ":";
    return std::make_unique<RedisSessionStore>(endpoint(), options);
}

void TestGatewayStores::sessionsAndTokens() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Session first = store->openSession("NONE", now).value();
    QCOMPARE(first.uuid.size(), std::size_t(36));
    QVERIFY(store->tokenValid(first.uuid, first.token));
    QVERIFY(store->unreachableReason().empty());

    // A known id keeps its identity and gets a new token; the old one stops being valid.
    const Session again = store->openSession(first.uuid, now).value();
    QCOMPARE(again.uuid, first.uuid);
    QVERIFY(again.token != first.token);
    QVERIFY(!store->tokenValid(first.uuid, first.token));
    QVERIFY(store->tokenValid(again.uuid, again.token));
    QVERIFY(!store->tokenValid(again.uuid, ""));
    QVERIFY(!store->tokenValid(again.uuid, again.token.substr(1)));
    QVERIFY(!store->tokenValid("", ""));

    // An id the store never issued is not taken over: a fresh one is issued instead.
    const Session invented = store->openSession("00000000-0000-4000-8000-000000000000", now).value();
    QVERIFY(invented.uuid != "00000000-0000-4000-8000-000000000000");
    QVERIFY(invented.uuid != first.uuid);
}

void TestGatewayStores::uploadsBelongToTheirInstallation() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Session a = store->openSession("NONE", now).value();
    const Session b = store->openSession("NONE", now).value();
    QVERIFY(store->addUpload(a.uuid, "aa01", now).empty());
    QCOMPARE(store->claimUpload(b.uuid, "aa01", 0s, now), ClaimResult::UnknownFile);
    QCOMPARE(store->claimUpload("NONE", "aa01", 0s, now), ClaimResult::UnknownFile);
    QCOMPARE(store->claimUpload(a.uuid, "bb02", 0s, now), ClaimResult::UnknownFile);
    QCOMPARE(store->claimUpload(a.uuid, "aa01", 0s, now), ClaimResult::Granted);
    store->finishConversion(a.uuid, true, now);
    // Converted once: never again.
    QCOMPARE(store->claimUpload(a.uuid, "aa01", 0s, now), ClaimResult::UnknownFile);
    // An upload for an installation the store does not know is given back to be deleted.
    QCOMPARE(store->addUpload("unknown", "cc03", now), std::vector<std::string>{"cc03"});
}

// Only a delivered text starts the cooldown; a running conversion holds the installation.
void TestGatewayStores::conversionAndCooldown() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Session s = store->openSession("NONE", now).value();
    for (const char* name : {"a1", "b2", "c3", "d4"})
        store->addUpload(s.uuid, name, now);

    QCOMPARE(store->claimUpload(s.uuid, "a1", 1h, now), ClaimResult::Granted);
    QCOMPARE(store->claimUpload(s.uuid, "b2", 0s, now), ClaimResult::TooSoon);
    store->finishConversion(s.uuid, false, now); // ConvertError, or the answer was not delivered
    QCOMPARE(store->claimUpload(s.uuid, "b2", 1h, now), ClaimResult::Granted);
    store->finishConversion(s.uuid, true, now);
    QCOMPARE(store->claimUpload(s.uuid, "c3", 1h, now), ClaimResult::TooSoon);
    // The refused claim left the upload in place for a later try.
    QCOMPARE(store->claimUpload(s.uuid, "c3", 0s, now), ClaimResult::Granted);
    store->finishConversion(s.uuid, true, now);
    QCOMPARE(store->claimUpload(s.uuid, "d4", 0s, now), ClaimResult::Granted);
}

// Bounded: the installation seen least recently goes first; an installation's oldest
// pending upload is given up for a new one.
void TestGatewayStores::bounds() {
    const auto now = std::chrono::steady_clock::now();
    const auto installations = makeStore(2, 4);
    const Session a = installations->openSession("NONE", now).value();
    const Session b = installations->openSession("NONE", now).value();
    installations->openSession(a.uuid, now); // a is seen again: b is now the oldest
    const Session a2 = installations->openSession(a.uuid, now).value();
    const Session c = installations->openSession("NONE", now).value();
    QVERIFY(installations->tokenValid(c.uuid, c.token));
    QVERIFY(installations->tokenValid(a2.uuid, a2.token));
    QVERIFY(installations->openSession(b.uuid, now).value().uuid != b.uuid);

    const auto uploads = makeStore(10, 2);
    const Session s = uploads->openSession("NONE", now).value();
    QVERIFY(uploads->addUpload(s.uuid, "u1", now).empty());
    QVERIFY(uploads->addUpload(s.uuid, "u2", now).empty());
    QCOMPARE(uploads->addUpload(s.uuid, "u3", now), std::vector<std::string>{"u1"});
    QCOMPARE(uploads->claimUpload(s.uuid, "u1", 0s, now), ClaimResult::UnknownFile);
    QCOMPARE(uploads->claimUpload(s.uuid, "u2", 0s, now), ClaimResult::Granted);
}

void TestGatewayStores::expiry() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Session s = store->openSession("NONE", now).value();
    store->addUpload(s.uuid, "e1", now);
    store->addUpload(s.uuid, "e2", now);
    QVERIFY(store->takeExpiredUploads(3600s, now).empty());
    std::vector<std::string> expired = store->takeExpiredUploads(0s, now);
    std::sort(expired.begin(), expired.end());
    QCOMPARE(expired, (std::vector<std::string>{"e1", "e2"}));
    QCOMPARE(store->claimUpload(s.uuid, "e1", 0s, now), ClaimResult::UnknownFile);
    QVERIFY(store->takeExpiredUploads(0s, now).empty());
}

// Many gateways (threads; for Redis each with a store of its own on the same data) convert
// the same upload at once: one of them gets it.
void TestGatewayStores::uploadClaimedOnceAtTheSameMoment() {
    const std::string shared = "once-" + std::to_string(++m_prefixes);
    std::vector<std::unique_ptr<SessionStore>> gateways;
    for (int i = 0; i < 3; ++i)
        gateways.push_back(makeStore(100, 4, shared));
    const bool memory = QString::fromLatin1(QTest::currentDataTag()) == u"memory"_s;
    if (memory)
        gateways.resize(1);
    const auto now = std::chrono::steady_clock::now();
    for (int round = 0; round < 10; ++round) {
        const Session s = gateways[0]->openSession("NONE", now).value();
        gateways[0]->addUpload(s.uuid, "f00d", now);
        std::atomic<int> granted{0};
        std::atomic<int> unknown{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                const ClaimResult result =
                    gateways[static_cast<std::size_t>(t) % gateways.size()]->claimUpload(s.uuid, "f00d", 0s,
                                                                                         now);
                (result == ClaimResult::Granted ? granted : unknown)++;
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(granted.load(), 1);
        QCOMPARE(unknown.load(), 7);
    }
}

// Two conversions of one installation at once through different gateways: one is granted,
// the other is too soon.
void TestGatewayStores::oneConversionPerInstallationAtTheSameMoment() {
    const std::string shared = "pair-" + std::to_string(++m_prefixes);
    auto first = makeStore(100, 4, shared);
    auto second =
        QString::fromLatin1(QTest::currentDataTag()) == u"memory"_s ? nullptr : makeStore(100, 4, shared);
    SessionStore& other = second ? *second : *first;
    const auto now = std::chrono::steady_clock::now();
    for (int round = 0; round < 10; ++round) {
        const Session s = first->openSession("NONE", now).value();
        first->addUpload(s.uuid, "a0", now);
        first->addUpload(s.uuid, "b0", now);
        ClaimResult one{};
        ClaimResult two{};
        std::thread a([&] { one = first->claimUpload(s.uuid, "a0", 30s, now); });
        std::thread b([&] { two = other.claimUpload(s.uuid, "b0", 30s, now); });
        a.join();
        b.join();
        QVERIFY((one == ClaimResult::Granted) != (two == ClaimResult::Granted));
        QVERIFY(one == ClaimResult::TooSoon || two == ClaimResult::TooSoon);
    }
}

// A full store gives up installations seen least recently, never one with a pending upload or
// a conversion started recently; when all are in use, no new identity is issued.
void TestGatewayStores::fullStoreKeepsInstallationsInUse() {
    const auto store = makeStore(2, 4);
    const auto now = std::chrono::steady_clock::now();
    const Session uploading = store->openSession("NONE", now).value();
    const Session converted = store->openSession("NONE", now).value();
    store->addUpload(uploading.uuid, "p1", now);
    store->addUpload(converted.uuid, "p2", now);
    QCOMPARE(store->claimUpload(converted.uuid, "p2", 0s, now), ClaimResult::Granted);
    store->finishConversion(converted.uuid, true, now);
    QVERIFY(store->knows(uploading.uuid));
    QVERIFY(!store->knows("NONE"));

    QVERIFY(!store->openSession("NONE", now).has_value());
    QVERIFY(store->tokenValid(uploading.uuid, uploading.token));
    QVERIFY(store->tokenValid(converted.uuid, converted.token));

    // Installations not in use make room, the one seen least recently first.
    const auto idle = makeStore(2, 4);
    const Session oldest = idle->openSession("NONE", now).value();
    const Session newer = idle->openSession("NONE", now).value();
    const auto fresh = idle->openSession("NONE", now);
    QVERIFY(fresh.has_value());
    QVERIFY(!idle->knows(oldest.uuid));
    QVERIFY(idle->knows(newer.uuid));
    QVERIFY(idle->knows(fresh->uuid));
}

// 3 a minute for each address: the fourth is refused with the time until one is back; another
// address has its own; an allowance of 0 limits nothing.
void TestGatewayStores::addressBudgets() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Allowance three{3, 60s};
    for (int i = 0; i < 3; ++i)
        QVERIFY(store->spend(AddressBudget::Conversions, "198.51.100.7", 1, three, now).granted);
    const Spending refused = store->spend(AddressBudget::Conversions, "198.51.100.7", 1, three, now);
    QVERIFY(!refused.granted);
    QVERIFY2(refused.retryAfter >= 19s && refused.retryAfter <= 20s,
             qPrintable(QString::number(refused.retryAfter.count())));
    QVERIFY(store->spend(AddressBudget::Conversions, "198.51.100.8", 1, three, now).granted);
    QVERIFY(store->spend(AddressBudget::NewInstallations, "198.51.100.7", 1, three, now).granted);
    // More than the whole allowance at once: refused for a whole period.
    const Spending tooLarge = store->spend(AddressBudget::UploadBytes, "198.51.100.9", 4, three, now);
    QVERIFY(!tooLarge.granted);
    QCOMPARE(tooLarge.retryAfter, 60s);
    for (int i = 0; i < 10; ++i)
        QVERIFY(store->spend(AddressBudget::Conversions, "198.51.100.7", 1, Allowance{}, now).granted);
}

// Two gateways on one Redis spend from the same bucket of an address.
void TestGatewayStores::addressBudgetIsOneForAllGateways() {
    const std::string shared = "budget-" + std::to_string(++m_prefixes);
    const auto first = makeStore(100, 4, shared);
    const auto second = makeStore(100, 4, shared);
    const Allowance two{2, 3600s};
    QVERIFY(first->spend(AddressBudget::NewInstallations, "203.0.113.5", 1, two, {}).granted);
    QVERIFY(second->spend(AddressBudget::NewInstallations, "203.0.113.5", 1, two, {}).granted);
    QVERIFY(!first->spend(AddressBudget::NewInstallations, "203.0.113.5", 1, two, {}).granted);
    QVERIFY(!second->spend(AddressBudget::NewInstallations, "203.0.113.5", 1, two, {}).granted);
}

// A gateway that dies while converting never reports the end: its hold runs out.
void TestGatewayStores::leaseOfADeadGatewayRunsOut() {
    const auto store = makeStore(100, 4, {}, 300ms);
    const auto now = std::chrono::steady_clock::now();
    const Session s = store->openSession("NONE", now).value();
    store->addUpload(s.uuid, "d1", now);
    store->addUpload(s.uuid, "d2", now);
    QCOMPARE(store->claimUpload(s.uuid, "d1", 0s, now), ClaimResult::Granted);
    QCOMPARE(store->claimUpload(s.uuid, "d2", 0s, now), ClaimResult::TooSoon);
    std::this_thread::sleep_for(400ms);
    QCOMPARE(store->claimUpload(s.uuid, "d2", 0s, now), ClaimResult::Granted);
}

// Redis stops: every operation fails with the reason (nothing made up), the health check says
// why; Redis starts again: the same store object serves again by itself (new connections,
// scripts loaded again into the new Redis).
void TestGatewayStores::redisGoneAndBack() {
    const auto store = makeStore();
    const auto now = std::chrono::steady_clock::now();
    const Session before = store->openSession("NONE", now).value();
    QVERIFY(store->tokenValid(before.uuid, before.token));

    QVERIFY(m_redis.stop());
    QVERIFY(!store->unreachableReason().empty());
    QVERIFY(QString::fromStdString(store->unreachableReason()).contains(u"cannot be reached"_s));
    QVERIFY_THROWS_EXCEPTION(StoreUnavailable, store->openSession("NONE", now));
    QVERIFY_THROWS_EXCEPTION(StoreUnavailable, store->tokenValid(before.uuid, before.token));
    QVERIFY_THROWS_EXCEPTION(StoreUnavailable, store->claimUpload(before.uuid, "x", 0s, now));
    QVERIFY_THROWS_EXCEPTION(StoreUnavailable, store->finishConversion(before.uuid, true, now));

    QVERIFY2(m_redis.start(), qPrintable(m_redis.errorString()));
    QVERIFY(store->unreachableReason().empty());
    const Session after = store->openSession("NONE", now).value();
    QVERIFY(store->tokenValid(after.uuid, after.token));
    QVERIFY(store->addUpload(after.uuid, "ab12", now).empty());
    QCOMPARE(store->claimUpload(after.uuid, "ab12", 0s, now), ClaimResult::Granted);
}

void TestGatewayStores::wrongPassword() {
    RedisEndpoint wrong = endpoint();
    wrong.password = "not-the-password";
    RedisSessionStore store(wrong, {});
    const QString reason = QString::fromStdString(store.unreachableReason());
    QVERIFY2(reason.contains(u"password was refused"_s), qPrintable(reason));
    QVERIFY(!reason.contains(u"not-the-password"_s));
    QVERIFY_THROWS_EXCEPTION(StoreUnavailable, store.openSession("NONE", {}));
}

SCANVO_TEST_MAIN(TestGatewayStores)
#include "tst_gateway_stores.moc"
