// GET /static/...: files of the data folder with their types, and nothing outside it.
#include "gateway_test_client.h"
#include "support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QTcpSocket>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using scanvo::test::GatewayProcess;

class TestGatewayStatic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A copy of the data folder with a secret beside it and links in and out.
        QVERIFY(m_dir.isValid());
        const QString source = QStringLiteral(SCANVO_SOURCE_DIR "/gateway/data");
        const QString data = m_dir.filePath(u"data"_s);
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = data + file.mid(source.size());
            QDir().mkpath(QFileInfo(target).path());
            QVERIFY(QFile::copy(file, target));
        }
        QFile secret(m_dir.filePath(u"secret.png"_s));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET");
        secret.close();
        QVERIFY(QFile::link(m_dir.filePath(u"secret.png"_s), data + u"/static/out.png"_s));
        QVERIFY(QFile::link(data + u"/static/pictures/slider-pdf.png"_s, data + u"/static/inside.png"_s));
        QVERIFY(QFile::link(m_dir.path(), data + u"/static/up"_s));
        // Named pipes: opening one for reading waits for a writer that never comes.
        QCOMPARE(::mkfifo(QFile::encodeName(data + u"/static/pipe.png"_s).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"outside-pipe.png"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(m_dir.filePath(u"outside-pipe.png"_s), data + u"/static/pipe-link.png"_s));
        QVERIFY(QFile::link(data + u"/static/pipe.png"_s, data + u"/static/pipe-inside-link.png"_s));

        GatewayProcess::Options options;
        options.dataDir = data;
        QVERIFY2(m_gateway.start(options), qPrintable(m_gateway.errorString()));
        m_data = data;
    }

    void paths_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("file"); // what a 200 must hold, relative to the data folder
        QTest::newRow("picture") << "GET"_ba
                                 << "/static/pictures/slider-pdf.png"_ba << 200 << "image/png"_ba
                                 << u"static/pictures/slider-pdf.png"_s;
        QTest::newRow("icon") << "GET"_ba
                              << "/static/icons/mic.svg"_ba << 200 << "image/svg+xml"_ba
                              << u"static/icons/mic.svg"_s;
        QTest::newRow("percent-encoded name")
            << "GET"_ba
            << "/static/icons/%6Dic.svg"_ba << 200 << "image/svg+xml"_ba << u"static/icons/mic.svg"_s;
        QTest::newRow("HEAD") << "HEAD"_ba
                              << "/static/icons/mic.svg"_ba << 200 << "image/svg+xml"_ba << QString();
        QTest::newRow("link inside the folder")
            << "GET"_ba
            << "/static/inside.png"_ba << 200 << "image/png"_ba << u"static/pictures/slider-pdf.png"_s;
        QTest::newRow("dot dot") << "GET"_ba
                                 << "/static/../startup.json"_ba << 404 << QByteArray() << QString();
        QTest::newRow("dot dot deeper")
            << "GET"_ba
            << "/static/pictures/../../startup.json"_ba << 404 << QByteArray() << QString();
        QTest::newRow("encoded dot dot")
            << "GET"_ba
            << "/static/%2e%2e/secret.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("encoded slash") << "GET"_ba
                                       << "/static/..%2fsecret.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("upper-case encoding")
            << "GET"_ba
            << "/static/%2E%2E%2F%2E%2E%2Fsecret.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("absolute path") << "GET"_ba
                                       << "/static//etc/hostname.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("backslash") << "GET"_ba
                                   << "/static/..\\secret.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("link pointing out") << "GET"_ba
                                           << "/static/out.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("folder link pointing out")
            << "GET"_ba
            << "/static/up/secret.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("not a picture")
            << "GET"_ba
            << "/static/pictures/make-pictures.sh"_ba << 404 << QByteArray() << QString();
        QTest::newRow("named pipe") << "GET"_ba
                                    << "/static/pipe.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("link to a named pipe outside")
            << "GET"_ba
            << "/static/pipe-link.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("link to a named pipe inside")
            << "GET"_ba
            << "/static/pipe-inside-link.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("folder") << "GET"_ba
                                << "/static/pictures/"_ba << 404 << QByteArray() << QString();
        QTest::newRow("missing") << "GET"_ba
                                 << "/static/pictures/none.png"_ba << 404 << QByteArray() << QString();
        QTest::newRow("POST") << "POST"_ba
                              << "/static/icons/mic.svg"_ba << 405 << QByteArray() << QString();
    }
    void paths() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QString, file);
        const QByteArray response = scanvo::test::rawExchange(
            m_gateway.origin(),
            method + " " + path +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QCOMPARE(scanvo::test::statusOfRaw(response), status);
        QVERIFY(!response.contains("SECRET"));
        const qsizetype split = response.indexOf("\r\n\r\n");
        const QByteArray head = response.left(split).toLower();
        if (!type.isEmpty())
            QVERIFY2(head.contains("content-type: " + type), head.constData());
        if (!file.isEmpty()) {
            QFile expected(m_data + u"/"_s + file);
            QVERIFY(expected.open(QIODevice::ReadOnly));
            QCOMPARE(response.mid(split + 4), expected.readAll());
        }
    }

    // Many requests for a named pipe at once, more than the server has threads: each is
    // answered, the files are still served, and the gateway still stops when asked.
    void namedPipesLeaveTheServerServing() {
        QList<QTcpSocket*> sockets;
        const QUrl origin(m_gateway.origin());
        for (int i = 0; i < 16; ++i) {
            auto* socket = new QTcpSocket(this);
            socket->connectToHost(origin.host(), static_cast<quint16>(origin.port()));
            QVERIFY(socket->waitForConnected(10000));
            socket->write("GET /static/pipe.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            sockets << socket;
        }
        const QByteArray served = scanvo::test::rawExchange(
            m_gateway.origin(),
            "GET /static/icons/mic.svg HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 20000);
        QCOMPARE(scanvo::test::statusOfRaw(served), 200);
        for (QTcpSocket* socket : sockets) {
            QByteArray answer;
            QDeadlineTimer deadline(20000);
            while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
                if (socket->waitForReadyRead(100))
                    answer += socket->readAll();
            answer += socket->readAll();
            QCOMPARE(scanvo::test::statusOfRaw(answer), 404);
            delete socket;
        }
    }

    void cleanupTestCase() { QVERIFY(m_gateway.stop()); }

private:
    QTemporaryDir m_dir;
    QString m_data;
    GatewayProcess m_gateway;
};

SCANVO_TEST_MAIN(TestGatewayStatic)
#include "tst_gateway_static.moc"
