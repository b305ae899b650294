#pragma once

// Runs wrk (Debian's) against a ServerStatus endpoint and reads its summary. The request is
// signed once with a timestamp of now, which the gateway accepts for five minutes: a run
// is far shorter.
#include <QByteArray>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <sched.h>

#include <string>

namespace scanvo::bench {

struct WrkResult {
    double requestsPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    long errors = 0; // socket errors and answers other than 2xx/3xx
    QString failure; // wrk did not run
};

inline double wrkMillis(const QString& value) {
    static const QRegularExpression number(QStringLiteral("([0-9.]+)(us|ms|s)"));
    const auto match = number.match(value);
    if (!match.hasMatch())
        return 0;
    const double n = match.captured(1).toDouble();
    return match.captured(2) == QStringLiteral("us")  ? n / 1000
           : match.captured(2) == QStringLiteral("s") ? n * 1000
                                                      : n;
}

// `body`: the urlencoded form; `cpus`: a taskset list for wrk, or empty.
inline WrkResult runWrk(quint16 port, const QByteArray& signingKey, const QByteArray& clientToken,
                        const QByteArray& body, int threads, int connections, int seconds,
                        const QString& cpus) {
    WrkResult result;
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("status.lua"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failure = QStringLiteral("cannot write the wrk script");
        return result;
    }
    file.write("wrk.method = \"POST\"\nwrk.body = \"" + body +
               "\"\nwrk.headers[\"Content-Type\"] = \"application/x-www-form-urlencoded\"\n");
    file.close();
    const QByteArray timestamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    const QByteArray signature =
        QMessageAuthenticationCode::hash("token=" + clientToken + "&timestamp=" + timestamp, signingKey,
                                         QCryptographicHash::Sha256)
            .toHex();
    QStringList arguments = {QStringLiteral("-t%1").arg(threads),
                             QStringLiteral("-c%1").arg(connections),
                             QStringLiteral("-d%1s").arg(seconds),
                             QStringLiteral("--latency"),
                             QStringLiteral("-s"),
                             script,
                             QStringLiteral("-H"),
                             QStringLiteral("X-Timestamp: ") + QString::fromLatin1(timestamp),
                             QStringLiteral("-H"),
                             QStringLiteral("X-Signature: ") + QString::fromLatin1(signature),
                             QStringLiteral("http://127.0.0.1:%1/api/scanvoapp/dart/getway").arg(port)};
    QProcess wrk;
    if (cpus.isEmpty()) {
        wrk.start(QStringLiteral("wrk"), arguments);
    } else {
        arguments.prepend(QStringLiteral("wrk"));
        arguments.prepend(cpus);
        arguments.prepend(QStringLiteral("-c"));
        wrk.start(QStringLiteral("taskset"), arguments);
    }
    if (!wrk.waitForFinished((seconds + 30) * 1000) || wrk.exitCode() != 0) {
        result.failure = QStringLiteral("wrk failed: ") + QString::fromUtf8(wrk.readAllStandardError());
        return result;
    }
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    static const QRegularExpression rps(QStringLiteral("Requests/sec:\\s+([0-9.]+)"));
    static const QRegularExpression p50(QStringLiteral("\\n\\s+50%\\s+(\\S+)"));
    static const QRegularExpression p99(QStringLiteral("\\n\\s+99%\\s+(\\S+)"));
    static const QRegularExpression non2xx(QStringLiteral("Non-2xx or 3xx responses: (\\d+)"));
    static const QRegularExpression socket(
        QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)"));
    result.requestsPerSecond = rps.match(out).captured(1).toDouble();
    result.p50Ms = wrkMillis(p50.match(out).captured(1));
    result.p99Ms = wrkMillis(p99.match(out).captured(1));
    result.errors = non2xx.match(out).captured(1).toLong();
    const auto sockets = socket.match(out);
    if (sockets.hasMatch())
        for (int i = 1; i <= 4; ++i)
            result.errors += sockets.captured(i).toLong();
    if (result.requestsPerSecond == 0)
        result.failure = QStringLiteral("no summary from wrk: ") + out;
    return result;
}

// Pins the calling thread (and what it starts later) to a taskset-style list such as "0-5,8",
// the same form runWrk takes for wrk's cores.
inline bool pinTo(const QString& list) {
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

} // namespace scanvo::bench
