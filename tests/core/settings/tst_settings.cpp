#include "core/settings/settings.h"
#include "platform/app_folders.h"
#include "platform/data_directory.h"
#include "platform/diagnostics.h"
#include "support/test_main.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace scanvo;

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

private slots:
    void laterFilesOverrideEarlierOnes() {
        const QString shipped = writeFile(u"shipped.ini"_s, "gatewayOrigin=https://shipped.example\n"
                                                            "websiteUrl=https://site.example\n"
                                                            "xUrl=https://x.example/a\n");
        const QString user = writeFile(u"user.ini"_s, "\xEF\xBB\xBF[General]\r\n"
                                                      "gatewayOrigin = https://user.example\r\n"
                                                      "signingKey=user-key\n");
        const QString named = writeFile(u"named.ini"_s, "; the last word\n"
                                                        "# another comment\n"
                                                        "signingKey=\"a=b;c,d \\\"e#f\"\n"
                                                        "clientToken=\"\"abcdefghijklmn\"\"\n"
                                                        "unknownKey=ignored\n"
                                                        "xurl=https://wrong-case.example\n");
        const Settings s = Settings::load({shipped, user, m_dir.filePath(u"missing.ini"_s), named});
        QCOMPARE(s.gatewayOrigin, u"https://user.example"_s);
        QCOMPARE(s.websiteUrl, u"https://site.example"_s);
        QCOMPARE(s.signingKey, u"a=b;c,d \\\"e#f"_s);     // taken literally
        QCOMPARE(s.clientToken, u"\"abcdefghijklmn\""_s); // one pair of quotes removed
        QCOMPARE(s.xUrl, u"https://x.example/a"_s);       // keys are matched exactly
        QVERIFY(s.gatewayProblems().isEmpty());
    }

    void theEnvironmentsFileIsReadLast() {
        const QStringList files = Settings::standardFiles();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files.first(), QDir(dataDirectory()).filePath(u"settings.ini"_s));
        QCOMPARE(files.at(1), QDir(appConfigFolder()).filePath(u"settings.ini"_s));
        QCOMPARE(files.last(), qEnvironmentVariable("SCANVO_SETTINGS"));
    }

    // The file shipped beside the library carries public link addresses and no secret.
    void theShippedFileHoldsNoSecret() {
        const QString shipped = QDir(dataDirectory()).filePath(u"settings.ini"_s);
        QVERIFY(QFile::exists(shipped));
        const Settings s = Settings::load({shipped});
        QVERIFY(s.signingKey.isEmpty());
        QVERIFY(s.clientToken.isEmpty());
        for (const QString& link : {s.websiteUrl, s.telegramChannelUrl, s.telegramBotUrl, s.instagramUrl,
                                    s.xUrl, s.linkedinUrl, s.googlePlayUrl})
            QVERIFY2(link.startsWith(u"https://"_s), qPrintable(link));
    }

    void originsAreAcceptedOrRefused_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << u"https://gateway.example"_s << true;
        QTest::newRow("https with port and slash") << u"https://gateway.example:8443/"_s << true;
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("http to 127.x") << u"http://127.3.4.5"_s << true;
        QTest::newRow("http to localhost") << u"http://localhost:9000"_s << true;
        QTest::newRow("http to ::1") << u"http://[::1]:9000"_s << true;
        QTest::newRow("http elsewhere") << u"http://gateway.example"_s << false;
        QTest::newRow("http to a LAN address") << u"http://192.168.1.5"_s << false;
        QTest::newRow("http to a loopback-like name") << u"http://127.0.0.1.example"_s << false;
        QTest::newRow("other scheme") << u"ftp://gateway.example"_s << false;
        QTest::newRow("with a path") << u"https://gateway.example/api"_s << false;
        QTest::newRow("with a query") << u"https://gateway.example?x=1"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("not an address") << u"gateway"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void originsAreAcceptedOrRefused() {
        QFETCH(QString, origin);
        QFETCH(bool, accepted);
        QCOMPARE(Settings::originProblem(origin).isEmpty(), accepted);
    }

    void aRefusalNeverShowsAPasswordOfTheAddress() {
        for (const QString& origin :
             {u"http://user:hunter2@gateway.example"_s, u"https://user:hunter2@gw.example"_s}) {
            const QString problem = Settings::originProblem(origin);
            QVERIFY(problem.contains(u"refused"_s));
            QVERIFY(!problem.contains(u"hunter2"_s));
        }
    }

    void missingSecretsGiveOneClearLine() {
        Settings s;
        s.gatewayOrigin = u"https://gateway.example"_s;
        const QStringList problems = s.gatewayProblems();
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(u"signingKey and clientToken"_s));
    }

    void forRunReportsEachProblemAtLoad() {
        qputenv("SCANVO_SETTINGS", writeFile(u"env.ini"_s, "gatewayOrigin=http://gateway.example\n"
                                                           "clientToken=abcdefghijklmn\n")
                                       .toLocal8Bit());
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });
        const Settings settings = Settings::forRun();
        setDiagnosticSink({});
        QCOMPARE(settings.clientToken, u"abcdefghijklmn"_s);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains(u"signingKey"_s));
        QVERIFY(lines.at(1).contains(u"plain http"_s));
    }
};

SCANVO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
