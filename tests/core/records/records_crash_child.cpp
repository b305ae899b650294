// The child of the crash test: writes a record file without end (adds, updates, deletes and
// the compactions they cause) and tells its parent on the standard output, line by line,
// what it is about to do ("I ..."), which moment of writing it enters ("P <phase>") and what
// has been committed ("C ..."). The parent kills it at a random moment.

#include "core/records/record_file.h"

#include "crash_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>

#include <chrono>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace scanvo;
using namespace scanvo::test::crash;

namespace {

void say(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // One write per line: a line reaches the pipe whole, or not at all.
    if (::write(1, bytes.constData(), static_cast<size_t>(bytes.size())) < 0)
        std::_Exit(4);
}

QJsonObject record(const QString& tag) {
    return QJsonObject{{QStringLiteral("id"), tag}, {QStringLiteral("text"), payload(tag)}};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const unsigned seed = QString::fromLatin1(argv[2]).toUInt();
    std::mt19937 random(seed);

    RecordFile file(QDir(folder).filePath(QStringLiteral("ocr.db")),
                    {{kStore, {QStringLiteral("id"), QStringLiteral("text")}}});
    // Each moment is announced, then held for a random short while, so that kills land
    // inside every one of them and not only between them.
    file.setPhaseObserver([&](RecordFilePhase phase) {
        say(QStringLiteral("P %1").arg(static_cast<int>(phase)));
        // The replace is one short step: it is held longest. A compaction announces every
        // record it writes: those are held least.
        const unsigned most = phase == RecordFilePhase::ReplaceBegin      ? 5000
                              : phase == RecordFilePhase::CompactProgress ? 50
                                                                          : 400;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % most));
    });
    if (Status<> opened = file.open(); !opened) {
        say(QStringLiteral("E ") + opened.error());
        return 3;
    }
    say(QStringLiteral("O"));

    for (int n = 0;; ++n) {
        const QString tag = QStringLiteral("%1-%2").arg(seed).arg(n);
        const QList<FoundRecord> records = file.find(kStore);
        // Mostly adds until the store holds a few dozen records, then a balance.
        const unsigned dice = random() % 10;
        if (dice < (records.size() < 30 ? 7u : 3u)) {
            say(QStringLiteral("I add 0 ") + tag);
            Result<qint64> key = file.add(kStore, record(tag));
            if (!key) {
                say(QStringLiteral("E ") + key.error());
                return 3;
            }
            say(QStringLiteral("C add %1 %2").arg(key.value()).arg(tag));
            continue;
        }
        const FoundRecord& target = records.at(static_cast<qsizetype>(random() % records.size()));
        const RecordFilter filter{QStringLiteral("id"), target.value.value(QStringLiteral("id"))};
        if (dice < 7) {
            say(QStringLiteral("I update %1 %2").arg(target.key).arg(tag));
            Result<int> updated = file.update(kStore, filter, record(tag));
            if (!updated || updated.value() != 1) {
                say(QStringLiteral("E update"));
                return 3;
            }
            say(QStringLiteral("C update %1 %2").arg(target.key).arg(tag));
        } else {
            say(QStringLiteral("I delete %1 -").arg(target.key));
            Result<int> removed = file.remove(kStore, filter);
            if (!removed || removed.value() != 1) {
                say(QStringLiteral("E delete"));
                return 3;
            }
            say(QStringLiteral("C delete %1 -").arg(target.key));
        }
    }
}
