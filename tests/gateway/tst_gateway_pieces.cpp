// The gateway's pieces on their own, where time or bounds matter: the per-installation
// store with explicit clocks, the signature check, the startup data file.
#include "client_address.h"
#include "gateway_config.h"
#include "memory_session_store.h"
#include "picture_decoder.h"
#include "request_signature.h"
#include "spool_folder.h"
#include "startup_data.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <sodium.h>

using namespace Qt::StringLiterals;
using namespace scanvo::gateway;
using namespace std::chrono_literals;

class TestGatewayPieces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cooldownRunsFromDeliveredText();
    void uploadsBelongToTheirInstallation();
    void tokensFollowServerStatus();
    void boundsAndSweep();
    void storeSparesInstallationsInUse();
    void idleInstallationBehindManyInUse();
    void addressBudget_data();
    void addressBudget();
    void addressBudgetsApart();
    void signature_data();
    void signature();
    void signatureMatchesQt();
    void startupDataFile_data();
    void startupDataFile();
    void startupDataAnswer();
    void startupDataAnswerText_data();
    void startupDataAnswerText();
    void spoolAccounting();
    void listenName_data();
    void listenName();
    void forwardedClient_data();
    void forwardedClient();
    void trustedProxiesRefused_data();
    void trustedProxiesRefused();
    void decodeWithinPixels_data();
    void decodeWithinPixels();
};

void TestGatewayPieces::initTestCase() {
    QVERIFY(sodium_init() >= 0);
}

// The cooldown runs from the last delivered text, and only from that.
void TestGatewayPieces::cooldownRunsFromDeliveredText() {
    MemorySessionStore store(10, 10);
    const TimePoint t0{};
    const Session session = store.openSession("NONE", t0).value();
    store.addUpload(session.uuid, "a", t0);
    store.addUpload(session.uuid, "b", t0);
    store.addUpload(session.uuid, "c", t0);

    QCOMPARE(store.claimUpload(session.uuid, "a", 30s, t0), ClaimResult::Granted);
    // While "a" converts, a second conversion would slip past the cooldown.
    QCOMPARE(store.claimUpload(session.uuid, "b", 30s, t0), ClaimResult::TooSoon);
    store.finishConversion(session.uuid, false, t0 + 1s); // ConvertError or not delivered
    QCOMPARE(store.claimUpload(session.uuid, "b", 30s, t0 + 2s), ClaimResult::Granted);
    store.finishConversion(session.uuid, true, t0 + 10s);
    QCOMPARE(store.claimUpload(session.uuid, "c", 30s, t0 + 39s), ClaimResult::TooSoon);
    QCOMPARE(store.claimUpload(session.uuid, "c", 30s, t0 + 40s), ClaimResult::Granted);
    // A converted upload cannot be converted again.
    store.finishConversion(session.uuid, true, t0 + 41s);
    QCOMPARE(store.claimUpload(session.uuid, "a", 0s, t0 + 100s), ClaimResult::UnknownFile);
}

void TestGatewayPieces::uploadsBelongToTheirInstallation() {
    MemorySessionStore store(10, 10);
    const Session a = store.openSession("NONE", {}).value();
    const Session b = store.openSession("NONE", {}).value();
    QVERIFY(a.uuid != b.uuid);
    store.addUpload(a.uuid, "mine", {});
    QCOMPARE(store.claimUpload(b.uuid, "mine", 0s, {}), ClaimResult::UnknownFile);
    QCOMPARE(store.claimUpload("NONE", "mine", 0s, {}), ClaimResult::UnknownFile);
    QCOMPARE(store.claimUpload(a.uuid, "mine", 0s, {}), ClaimResult::Granted);
    // An upload for an installation the store does not know is given back to be deleted.
    QCOMPARE(store.addUpload("unknown", "x", {}), std::vector<std::string>{"x"});
}

void TestGatewayPieces::tokensFollowServerStatus() {
    MemorySessionStore store(10, 10);
    const Session first = store.openSession("NONE", {}).value();
    QVERIFY(store.tokenValid(first.uuid, first.token));
    const Session again = store.openSession(first.uuid, {}).value();
    QCOMPARE(again.uuid, first.uuid);
    QVERIFY(!store.tokenValid(first.uuid, first.token));
    QVERIFY(store.tokenValid(again.uuid, again.token));
    QVERIFY(!store.tokenValid(again.uuid, ""));
    QVERIFY(!store.tokenValid(again.uuid, again.token.substr(1)));
}

// Bounded: the installation seen least recently goes first; old uploads are swept.
void TestGatewayPieces::boundsAndSweep() {
    MemorySessionStore store(2, 2);
    const Session a = store.openSession("NONE", {}).value();
    const Session b = store.openSession("NONE", {}).value();
    store.openSession(a.uuid, {}).value(); // a is seen again: b is now the oldest
    const Session c = store.openSession("NONE", {}).value();
    QCOMPARE(store.installationCount(), std::size_t(2));
    QVERIFY(store.tokenValid(c.uuid, c.token));
    QCOMPARE(store.openSession(b.uuid, {}).value().uuid == b.uuid, false);

    MemorySessionStore uploads(10, 2);
    const Session s = uploads.openSession("NONE", {}).value();
    const TimePoint t0{};
    QVERIFY(uploads.addUpload(s.uuid, "u1", t0).empty());
    QVERIFY(uploads.addUpload(s.uuid, "u2", t0 + 10min).empty());
    QCOMPARE(uploads.addUpload(s.uuid, "u3", t0 + 20min), std::vector<std::string>{"u1"});
    QCOMPARE(uploads.takeExpiredUploads(3600s, t0 + 69min), std::vector<std::string>{});
    QCOMPARE(uploads.takeExpiredUploads(3600s, t0 + 70min), std::vector<std::string>{"u2"});
    QCOMPARE(uploads.claimUpload(s.uuid, "u2", 0s, t0 + 71min), ClaimResult::UnknownFile);
    QCOMPARE(uploads.claimUpload(s.uuid, "u3", 0s, t0 + 71min), ClaimResult::Granted);
}

// New identities push out idle installations only; a store of installations in use makes none.
void TestGatewayPieces::storeSparesInstallationsInUse() {
    MemorySessionStore::Bounds bounds;
    bounds.maxInstallations = 4;
    bounds.recentConversion = 1h;
    MemorySessionStore store(bounds);
    const TimePoint t0{};
    const Session pending = store.openSession("NONE", t0).value();
    store.addUpload(pending.uuid, "p", t0);
    const Session converting = store.openSession("NONE", t0).value();
    store.addUpload(converting.uuid, "c", t0);
    QCOMPARE(store.claimUpload(converting.uuid, "c", 0s, t0), ClaimResult::Granted);
    const Session converted = store.openSession("NONE", t0).value();
    store.addUpload(converted.uuid, "d", t0);
    QCOMPARE(store.claimUpload(converted.uuid, "d", 0s, t0), ClaimResult::Granted);
    store.finishConversion(converted.uuid, false, t0 + 1s);
    const Session idle = store.openSession("NONE", t0).value();

    // The idle one is the newest, yet it is the one forgotten.
    const Session fresh = store.openSession("NONE", t0 + 1min).value();
    QVERIFY(!store.knows(idle.uuid));
    QVERIFY(store.knows(pending.uuid) && store.knows(converting.uuid) && store.knows(converted.uuid));
    QVERIFY(store.tokenValid(pending.uuid, pending.token));
    QCOMPARE(store.claimUpload(pending.uuid, "p", 0s, t0 + 2min), ClaimResult::Granted);
    store.finishConversion(pending.uuid, true, t0 + 2min);

    // Only the fresh, idle one can go now; then none is left to give up.
    const Session uploading = store.openSession("NONE", t0 + 3min).value();
    QVERIFY(!store.knows(fresh.uuid));
    store.addUpload(uploading.uuid, "u", t0 + 3min);
    QVERIFY(!store.openSession("NONE", t0 + 4min).has_value());
    QCOMPARE(store.installationCount(), std::size_t(4));
    // Once the conversion is no longer recent, its installation may go.
    QVERIFY(store.openSession("NONE", t0 + 1h + 1s).has_value());
    QVERIFY(!store.knows(converted.uuid));
    QVERIFY(store.knows(converting.uuid));
}

// The idle installation is found even behind hundreds in use, which a flood from many
// addresses leaves at the front of the line.
void TestGatewayPieces::idleInstallationBehindManyInUse() {
    MemorySessionStore store(301, 4);
    std::vector<Session> inUse;
    for (int i = 0; i < 300; ++i) {
        inUse.push_back(store.openSession("NONE", {}).value());
        store.addUpload(inUse.back().uuid, "u" + std::to_string(i), {});
    }
    const Session idle = store.openSession("NONE", {}).value();
    QVERIFY(store.openSession("NONE", {}).has_value());
    QVERIFY(!store.knows(idle.uuid));
    for (const Session& session : inUse)
        QVERIFY(store.knows(session.uuid));
}

// A bucket of 10 that refills by 1 a second: first `before` is spent, `wait` seconds later `cost`.
void TestGatewayPieces::addressBudget_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("cost");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<int>("retryAfter");
    QTest::newRow("a new address starts full") << 0 << 0 << 10 << true << 0;
    QTest::newRow("an empty budget refuses") << 10 << 0 << 1 << false << 1;
    QTest::newRow("short by four") << 8 << 2 << 8 << false << 4;
    QTest::newRow("refilled evenly") << 10 << 5 << 5 << true << 0;
    QTest::newRow("refilled not past the amount") << 10 << 1000 << 11 << false << 10;
    QTest::newRow("refilled to the amount") << 10 << 1000 << 10 << true << 0;
}

void TestGatewayPieces::addressBudget() {
    QFETCH(int, before);
    QFETCH(int, wait);
    QFETCH(int, cost);
    QFETCH(bool, granted);
    QFETCH(int, retryAfter);
    MemorySessionStore store(10, 10);
    const Allowance allowance{10, 10s};
    const TimePoint t0{};
    if (before > 0)
        QVERIFY(store.spend(AddressBudget::Conversions, "192.0.2.1", before, allowance, t0).granted);
    const Spending spent = store.spend(AddressBudget::Conversions, "192.0.2.1", cost, allowance,
                                       t0 + std::chrono::seconds(wait));
    QCOMPARE(spent.granted, granted);
    QCOMPARE(spent.retryAfter.count(), retryAfter);
}

// Each address and each kind has its own budget; the table of them is bounded.
void TestGatewayPieces::addressBudgetsApart() {
    MemorySessionStore::Bounds bounds;
    bounds.maxAddresses = 2;
    MemorySessionStore store(bounds);
    const Allowance one{1, 3600s};
    const TimePoint t0{};
    QVERIFY(store.spend(AddressBudget::Conversions, "a", 1, one, t0).granted);
    QVERIFY(!store.spend(AddressBudget::Conversions, "a", 1, one, t0).granted);
    QVERIFY(store.spend(AddressBudget::NewInstallations, "a", 1, one, t0).granted);
    QVERIFY(!store.spend(AddressBudget::NewInstallations, "a", 1, one, t0).granted);
    // A third entry forgets the one spent least recently, here the conversions of "a".
    QVERIFY(store.spend(AddressBudget::Conversions, "b", 1, one, t0).granted);
    QVERIFY(!store.spend(AddressBudget::NewInstallations, "a", 1, one, t0).granted);
    QVERIFY(store.spend(AddressBudget::Conversions, "a", 1, one, t0).granted);
    // No limit: always granted.
    for (int i = 0; i < 100; ++i)
        QVERIFY(store.spend(AddressBudget::UploadBytes, "a", 1u << 30, Allowance{}, t0).granted);
}

void TestGatewayPieces::signature_data() {
    QTest::addColumn<QByteArray>("timestamp");
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<bool>("valid");
    const qint64 t = 1766000000000;
    QTest::newRow("now") << QByteArray::number(t) << t << true;
    QTest::newRow("exactly 5 minutes old") << QByteArray::number(t) << t + 300000 << true;
    QTest::newRow("just over 5 minutes old") << QByteArray::number(t) << t + 300001 << false;
    QTest::newRow("exactly 5 minutes ahead") << QByteArray::number(t + 300000) << t << true;
    QTest::newRow("just over 5 minutes ahead") << QByteArray::number(t + 300001) << t << false;
    QTest::newRow("leading zero") << "0" + QByteArray::number(t) << t << false;
    QTest::newRow("sign") << "+" + QByteArray::number(t) << t << false;
    QTest::newRow("empty") << QByteArray() << t << false;
    QTest::newRow("too long") << QByteArray(40, '9') << t << false;
}

void TestGatewayPieces::signature() {
    QFETCH(QByteArray, timestamp);
    QFETCH(qint64, nowMs);
    QFETCH(bool, valid);
    const RequestSignature signature("0123456789abcdef0123456789abcdef", "TokenTokenToke", 5min);
    const std::string ts = timestamp.toStdString();
    QCOMPARE(signature.verify(ts, signature.sign(ts), std::chrono::milliseconds(nowMs)), valid);
}

// The signature is HMAC-SHA256 in lower-case hex, the same as any HMAC implementation gives.
void TestGatewayPieces::signatureMatchesQt() {
    const QByteArray key = "k3y!with\"odd'chars~0123456789ABC";
    const RequestSignature signature(key.toStdString(), "AbCdEfGhIjKlMn", 5min);
    const QByteArray expected =
        QMessageAuthenticationCode::hash("token=AbCdEfGhIjKlMn&timestamp=1766000000123", key,
                                         QCryptographicHash::Sha256)
            .toHex();
    QCOMPARE(QByteArray::fromStdString(signature.sign("1766000000123")), expected);
    QVERIFY(signature.verify("1766000000123", expected.toStdString(), 1766000000123ms));
    QByteArray flipped = expected;
    flipped[10] = flipped[10] == 'a' ? 'b' : 'a';
    QVERIFY(!signature.verify("1766000000123", flipped.toStdString(), 1766000000123ms));
}

void TestGatewayPieces::startupDataFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error"); // empty: loads
    const QByteArray base =
        R"("WindowsMinimumVersion": "20", "WindowsLastVersion": "21", "FreeConvertDelay": "30", "WaitText": [{"text": "t", "link_text": "l", "link_url": "/static/pages/a.html"}], "ConvertPageAds": [{"title": "t", "subtitle": "s", "url": "u"}])";
    QTest::newRow("good") << "{" + base + R"(, "PopupNews": [])" + "}" << QString();
    QTest::newRow("number value") << "{" + base + R"(, "PopupNews": [], "X": 1)" + "}" << u"must be text"_s;
    QTest::newRow("boolean in a list")
        << "{" + base + R"(, "PopupNews": [], "Converts": [{"isfree": true}])" + "}" << u"must be text"_s;
    QTest::newRow("no news list") << "{" + base + "}" << u"PopupNews"_s;
    QTest::newRow("news without id")
        << "{" + base +
               R"(, "PopupNews": [{"title": "t", "body": "b", "imageurl": "", "expdate": "+1d", "url": ""}])" +
               "}"
        << u"\"id\""_s;
    QTest::newRow("news id twice")
        << "{" + base +
               R"(, "PopupNews": [{"id": "1", "title": "t", "body": "b", "imageurl": "", "expdate": "+1d", "url": ""}, {"id": "1", "title": "t", "body": "b", "imageurl": "", "expdate": "+1d", "url": ""}])" +
               "}"
        << u"used twice"_s;
    QTest::newRow("delay not a number")
        << R"({"WindowsMinimumVersion": "20", "WindowsLastVersion": "21", "FreeConvertDelay": "soon", "PopupNews": [], "WaitText": [{"text": "t"}], "ConvertPageAds": [{"title": "t"}]})"_ba
        << u"decimal number"_s;
    QTest::newRow("not JSON") << "{"_ba << u"not JSON"_s;
}

void TestGatewayPieces::startupDataFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"startup.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QString thrown;
    try {
        StartupData::load(path.toStdString(), "http://127.0.0.1:1", "");
    } catch (const std::exception& e) {
        thrown = QString::fromUtf8(e.what());
    }
    if (error.isEmpty())
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
    else
        QVERIFY2(thrown.contains(error), qPrintable(thrown));
}

// Relative expiry is written from the moment of the answer; static paths get the origin.
void TestGatewayPieces::startupDataAnswer() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"startup.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"WindowsMinimumVersion": "20", "WindowsLastVersion": "21", "FreeConvertDelay": "45", "WaitText": [{"text": "t", "link_text": "l", "link_url": "/static/pages/a.html"}], "ConvertPageAds": [{"title": "t", "subtitle": "s", "url": "https://example.org/static/x"}], "PopupNews": [{"id": "7", "title": "t", "body": "b", "imageurl": "/static/n.png", "expdate": "+2d", "url": ""}, {"id": "8", "title": "t", "body": "b", "imageurl": "", "expdate": "2030-01-02 03:04:05", "url": ""}]})");
    file.close();
    const StartupData data = StartupData::load(path.toStdString(), "https://cdn.example", "");
    QCOMPARE(data.freeConvertDelay(), 45s);
    const auto now = std::chrono::system_clock::from_time_t(1766000000);
    const nlohmann::json answer = data.answer("u-1", "tok", now);
    QCOMPARE(answer["UUID"], "u-1");
    QCOMPARE(answer["Token"], "tok");
    QCOMPARE(answer["Status"], "Active");
    QCOMPARE(answer["TranslateService"], "disable");
    QCOMPARE(answer["PopupNews"][0]["expdate"].get<std::string>(), formatLocalTime(now + 48h));
    QCOMPARE(answer["PopupNews"][1]["expdate"], "2030-01-02 03:04:05");
    QCOMPARE(answer["PopupNews"][0]["imageurl"], "https://cdn.example/static/n.png");
    QCOMPARE(answer["WaitText"][0]["link_url"], "https://cdn.example/static/pages/a.html");
    QCOMPARE(answer["ConvertPageAds"][0]["url"], "https://example.org/static/x");

    const StartupData translated = StartupData::load(path.toStdString(), "o", "https://tr.example/?a=1");
    QCOMPARE(translated.answer("", "", now)["TranslateService"], "enable");
}

void TestGatewayPieces::startupDataAnswerText_data() {
    QTest::addColumn<QByteArray>("uuid");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("secondsLater");
    QTest::newRow("same second") << "3f1c1b0e-6c1e-4c7a-9d55-0a3a1f2b9c10"_ba
                                 << "00ff"_ba << 0;
    QTest::newRow("next second") << "3f1c1b0e-6c1e-4c7a-9d55-0a3a1f2b9c10"_ba
                                 << "00ff"_ba << 1;
    QTest::newRow("a day later") << "u"_ba
                                 << "t"_ba << 86400;
    QTest::newRow("text to escape") << "a\"b\\c\u0001"_ba
                                    << "\xd8\xa7\n"_ba << 0;
    QTest::newRow("quote and backslash") << "a\"b\\c"_ba
                                         << "\\\""_ba << 0;
    QTest::newRow("delete character") << "u\x7f"_ba
                                      << "t"_ba << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
}

// The answer written out from its cut text is the same document as the one built whole, for any
// id and token, and moves with the clock.
void TestGatewayPieces::startupDataAnswerText() {
    QFETCH(QByteArray, uuid);
    QFETCH(QByteArray, token);
    QFETCH(int, secondsLater);
    const StartupData data =
        StartupData::load(SCANVO_SOURCE_DIR "/gateway/data/startup.json", "https://o.example", "");
    const auto now = std::chrono::system_clock::from_time_t(1766000000);
    data.answerText("first", "call", now); // the text of `now` is kept
    const auto later = now + std::chrono::seconds(secondsLater);
    const nlohmann::json built = data.answer(uuid.toStdString(), token.toStdString(), later);
    const nlohmann::json written =
        nlohmann::json::parse(data.answerText(uuid.toStdString(), token.toStdString(), later));
    QCOMPARE(written, built);
    QCOMPARE(written["UUID"].get<std::string>(), uuid.toStdString());
}

// The spool's bound counts bytes being written; an upload that is not kept frees them.
void TestGatewayPieces::spoolAccounting() {
    QTemporaryDir dir;
    SpoolFolder spool(dir.filePath(u"spool"_s).toStdString(), 100);
    std::string error;
    QVERIFY(spool.open(error));
    auto first = spool.begin();
    QVERIFY(first->append("0123456789", 10));
    QVERIFY(first->commit());
    {
        auto dropped = spool.begin();
        QVERIFY(dropped->append(std::string(80, 'x').data(), 80));
        QVERIFY(!dropped->append("0123456789x", 11)); // 101 > 100
        QCOMPARE(spool.usedBytes(), std::uint64_t(90));
    }
    QCOMPARE(spool.usedBytes(), std::uint64_t(10));
    QCOMPARE(QDir(dir.filePath(u"spool"_s)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    spool.remove(first->name());
    QCOMPARE(spool.usedBytes(), std::uint64_t(0));
    QVERIFY(QDir(dir.filePath(u"spool"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The sweep goes by age alone.
    auto kept = spool.begin();
    QVERIFY(kept->append("k", 1) && kept->commit());
    const auto now = std::chrono::steady_clock::now();
    spool.sweep(3600s, now + 3599s);
    QCOMPARE(spool.usedBytes(), std::uint64_t(1));
    spool.sweep(3600s, now + 3601s);
    QCOMPARE(spool.usedBytes(), std::uint64_t(0));
    QVERIFY(QDir(dir.filePath(u"spool"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// What a host name given to --listen resolved to decides whether it is taken.
void TestGatewayPieces::listenName_data() {
    QTest::addColumn<QStringList>("resolved");
    QTest::addColumn<QString>("chosen"); // empty: refused
    QTest::newRow("both loopbacks") << QStringList{u"::1"_s, u"127.0.0.1"_s} << u"127.0.0.1"_s;
    QTest::newRow("IPv6 loopback alone") << QStringList{u"::1"_s} << u"::1"_s;
    QTest::newRow("another loopback address") << QStringList{u"127.0.1.1"_s} << u"127.0.1.1"_s;
    QTest::newRow("loopback and a public address")
        << QStringList{u"127.0.0.1"_s, u"192.0.2.7"_s} << QString();
    QTest::newRow("a public address") << QStringList{u"2001:db8::1"_s} << QString();
    QTest::newRow("nothing") << QStringList{} << QString();
}

void TestGatewayPieces::listenName() {
    QFETCH(QStringList, resolved);
    QFETCH(QString, chosen);
    std::vector<std::string> addresses;
    for (const QString& address : resolved)
        addresses.push_back(address.toStdString());
    std::string error;
    const std::string address = loopbackAddressOfName("gateway.example", addresses, error);
    QCOMPARE(QString::fromStdString(address), chosen);
    if (chosen.isEmpty())
        QVERIFY2(QString::fromStdString(error).contains(u"give a numeric address"_s), error.c_str());
}

// A picture of 64 x 48 pixels: grey squares of 0 and 255 (a checkerboard), or colour.
static QByteArray picture(const char* format, bool grey) {
    QImage image(64, 48, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, grey ? ((x + y) % 2 ? 0xffffffffu : 0xff000000u) : qRgb(200, 100, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

// Within the pixels allowed a picture is decoded as it is; past them it is scaled down while
// decoded (PNG by whole factors, JPEG by 2, 4 or 8), or refused where that cannot be done.
void TestGatewayPieces::forwardedClient_data() {
    QTest::addColumn<QStringList>("proxies");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("forwardedFor");
    QTest::addColumn<QString>("budgetKey");
    const QStringList local = {u"127.0.0.1"_s};
    QTest::newRow("no proxies: the header is not read")
        << QStringList() << u"127.0.0.1"_s << u"9.9.9.9"_s << u"127.0.0.1"_s;
    QTest::newRow("untrusted peer: the header is not read")
        << local << u"10.1.2.3"_s << u"9.9.9.9"_s << u"10.1.2.3"_s;
    QTest::newRow("trusted peer") << local << u"127.0.0.1"_s << u"203.0.113.7"_s << u"203.0.113.7"_s;
    QTest::newRow("trusted peer, no header") << local << u"127.0.0.1"_s << QString() << u"127.0.0.1"_s;
    // What the client wrote comes first; the proxy's own entry is the nearest.
    QTest::newRow("forged entry before the proxy's")
        << local << u"127.0.0.1"_s << u"198.51.100.1, 203.0.113.7"_s << u"203.0.113.7"_s;
    QTest::newRow("a chain of trusted proxies")
        << QStringList{u"127.0.0.1"_s, u"10.0.0.0/8"_s} << u"127.0.0.1"_s
        << u"198.51.100.1, 203.0.113.7,10.9.8.7"_s << u"203.0.113.7"_s;
    QTest::newRow("not an address: the last one believed")
        << QStringList{u"127.0.0.1"_s, u"10.0.0.0/8"_s} << u"127.0.0.1"_s << u"evil, 10.9.8.7"_s
        << u"10.9.8.7"_s;
    QTest::newRow("with a port: not an address")
        << local << u"127.0.0.1"_s << u"203.0.113.7:443"_s << u"127.0.0.1"_s;
    QTest::newRow("IPv6 client by its /64")
        << local << u"127.0.0.1"_s << u"2001:db8:1:2:3:4:5:6"_s << u"2001:db8:1:2::/64"_s;
    QTest::newRow("IPv6 proxy prefix")
        << QStringList{u"fd00::/8"_s} << u"fd12::1"_s << u"192.0.2.4"_s << u"192.0.2.4"_s;
    QTest::newRow("IPv4-mapped peer") << local << u"::ffff:127.0.0.1"_s << u"192.0.2.4"_s << u"192.0.2.4"_s;
    QTest::newRow("prefix boundary") << QStringList{u"192.168.4.0/23"_s} << u"192.168.6.1"_s << u"192.0.2.4"_s
                                     << u"192.168.6.1"_s;
}

// Whom the budgets are kept for: the header counts only from a configured proxy, and is walked
// from the nearest entry past the trusted ones.
void TestGatewayPieces::forwardedClient() {
    QFETCH(QStringList, proxies);
    QFETCH(QString, peer);
    QFETCH(QString, forwardedFor);
    QFETCH(QString, budgetKey);
    std::vector<std::string> entries;
    for (const QString& entry : proxies)
        entries.push_back(entry.toStdString());
    const TrustedProxies trusted = TrustedProxies::parse(entries);
    const std::optional<IpAddress> from = IpAddress::parse(peer.toStdString());
    QVERIFY(from);
    const std::string forwarded = forwardedFor.toStdString();
    const IpAddress client = trusted.client(*from, forwarded);
    QCOMPARE(QString::fromStdString(client.budgetKey()), budgetKey);
}

void TestGatewayPieces::trustedProxiesRefused_data() {
    QTest::addColumn<QString>("configuration");
    QTest::newRow("a name") << uR"({"trustedProxies": ["proxy.example"]})"_s;
    QTest::newRow("prefix too long") << uR"({"trustedProxies": ["10.0.0.0/33"]})"_s;
    QTest::newRow("empty prefix") << uR"({"trustedProxies": ["10.0.0.0/"]})"_s;
    QTest::newRow("not a list") << uR"({"trustedProxies": "127.0.0.1"})"_s;
}

// A configuration that names no proxy rightly stops the start, with the entry named.
void TestGatewayPieces::trustedProxiesRefused() {
    QFETCH(QString, configuration);
    QTemporaryDir dir;
    QFile file(dir.filePath(u"gateway.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(configuration.toUtf8());
    file.close();
    const ConfigResult result = loadConfig({"--config", file.fileName().toStdString()});
    QVERIFY2(result.error.find("trustedProxies") != std::string::npos, result.error.c_str());
}

void TestGatewayPieces::decodeWithinPixels_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxPixels");
    QTest::addColumn<int>("reduction"); // 0: refused
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value"); // of the first pixel, grey or red; -1: not looked at
    const QByteArray greyPng = picture("PNG", true);
    const QByteArray colourPng = picture("PNG", false);
    QTest::newRow("PNG within") << greyPng << 64 * 48 << 1 << 64 << 48 << 0;
    QTest::newRow("grey PNG halved") << greyPng << 64 * 48 / 4 << 2 << 32 << 24 << 128;
    QTest::newRow("colour PNG by three") << colourPng << 22 * 16 << 3 << 22 << 16 << 200;
    QTest::newRow("grey PNG by five, edges partial") << greyPng << 13 * 10 << 5 << 13 << 10 << -1;
    QTest::newRow("JPEG by the decoder's quarter")
        << picture("JPEG", false) << 64 * 48 / 9 << 4 << 16 << 12 << -1;
    QTest::newRow("TIFF within") << picture("TIFF", false) << 64 * 48 << 1 << 64 << 48 << 200;
    QTest::newRow("TIFF too large") << picture("TIFF", false) << 64 * 48 / 4 << 0 << 0 << 0 << -1;
    QTest::newRow("declared past the bound") << greyPng << -1 << 0 << 0 << 0 << -1;
    QTest::newRow("not a picture") << QByteArray("GIF89a but not really") << 1000 << 0 << 0 << 0 << -1;
}

void TestGatewayPieces::decodeWithinPixels() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxPixels);
    QFETCH(int, reduction);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, value);
    QVERIFY(!bytes.isEmpty());
    // -1: the file declares more than may be declared at all.
    const std::uint64_t declaredBound = maxPixels < 0 ? 64 * 48 - 1 : 100'000'000;
    const DecodedPicture decoded =
        decodePicture(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                      std::uint64_t(std::max(maxPixels, 1)), declaredBound);
    if (reduction == 0) {
        QVERIFY(!decoded.pix);
        QVERIFY(!decoded.error.empty());
        return;
    }
    QVERIFY2(decoded.pix, decoded.error.c_str());
    QCOMPARE(decoded.reduction, reduction);
    QCOMPARE(int(pixGetWidth(decoded.pix.get())), width);
    QCOMPARE(int(pixGetHeight(decoded.pix.get())), height);
    if (value < 0)
        return;
    l_uint32 pixel = 0;
    QCOMPARE(pixGetPixel(decoded.pix.get(), 0, 0, &pixel), 0);
    const int first =
        pixGetDepth(decoded.pix.get()) == 8 ? int(pixel) : int(GET_DATA_BYTE(&pixel, COLOR_RED));
    QCOMPARE(first, value);
}

SCANVO_TEST_MAIN(TestGatewayPieces)
#include "tst_gateway_pieces.moc"
