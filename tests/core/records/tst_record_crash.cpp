#include "core/records/record_file.h"

#include "crash_protocol.h"
#include "record_test_support.h"
#include "support/test_main.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <map>

using namespace scanvo;
using namespace scanvo::test;
using namespace scanvo::test::crash;
using namespace Qt::StringLiterals;

namespace {

// Where a kill landed, by the last moment the child announced.
enum class Landing { Between, Append, TildeFile, Replace };

Landing landingOf(int phase) {
    switch (static_cast<RecordFilePhase>(phase)) {
    case RecordFilePhase::AppendBegin:
    case RecordFilePhase::AppendWritten:
        return Landing::Append;
    case RecordFilePhase::CompactBegin:
    case RecordFilePhase::CompactProgress:
    case RecordFilePhase::CompactWritten:
        return Landing::TildeFile;
    case RecordFilePhase::ReplaceBegin:
        return Landing::Replace;
    case RecordFilePhase::AppendDone:
    case RecordFilePhase::ReplaceDone:
        break;
    }
    return Landing::Between;
}

using State = std::map<qint64, QString>; // key -> tag of the record's last value

struct Change {
    QString op;
    qint64 key = 0;
    QString tag;
};

void applyChange(State& state, const Change& change) {
    if (change.op == u"delete")
        state.erase(change.key);
    else
        state[change.key] = change.tag;
}

} // namespace

class TestRecordCrash : public QObject {
    Q_OBJECT
private slots:
    // Kills a writing child at random moments until kills have landed during an append,
    // during the writing of the "~" file and during the replace. After every kill the file
    // opens and holds every change reported committed, the one change under way at most
    // besides, and nothing else.
    void survivesKillsAtEveryMoment() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ocr.db"_s);
        constexpr qint64 budgetMs = 40000;
        constexpr int minRounds = 150;
        QRandomGenerator random(20261224);
        State committed;
        std::map<Landing, int> hits;
        int rounds = 0;
        QElapsedTimer clock;
        clock.start();

        auto allHit = [&] {
            return hits[Landing::Append] > 0 && hits[Landing::TildeFile] > 0 && hits[Landing::Replace] > 0;
        };
        while (clock.elapsed() < budgetMs && !(allHit() && rounds >= minRounds)) {
            ++rounds;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QStringLiteral(SCANVO_CRASH_CHILD), {dir.path(), QString::number(rounds)});
            QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));

            // Kill at a random moment of its work, some milliseconds after it has opened the
            // file (the output is read meanwhile; the child's own pace decides what it is doing).
            QByteArray output;
            while (!output.contains("O\n") && child.state() == QProcess::Running) {
                child.waitForReadyRead(2000);
                output += child.readAllStandardOutput();
            }
            QDeadlineTimer killAt(random.bounded(1, 120));
            while (!killAt.hasExpired() && child.state() == QProcess::Running) {
                child.waitForReadyRead(static_cast<int>(std::max<qint64>(1, killAt.remainingTime())));
                output += child.readAllStandardOutput();
            }
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            output += child.readAllStandardOutput();
            QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                     qPrintable(u"round %1: the child ended by itself: %2"_s.arg(rounds).arg(
                         QString::fromUtf8(output.right(300)))));

            // What the child reported: committed changes, the change under way, the last moment.
            std::optional<Change> underWay;
            int lastPhase = -1;
            for (const QByteArray& raw : output.split('\n')) {
                const QStringList words = QString::fromUtf8(raw).split(u' ');
                if (words.first() == u"P" && words.size() == 2) {
                    lastPhase = words.at(1).toInt();
                } else if ((words.first() == u"I" || words.first() == u"C") && words.size() == 4) {
                    const Change change{words.at(1), words.at(2).toLongLong(), words.at(3)};
                    if (words.first() == u"I") {
                        underWay = change;
                    } else {
                        applyChange(committed, change);
                        underWay.reset();
                    }
                    lastPhase = -1;
                } else if (words.first() == u"E") {
                    QFAIL(qPrintable(
                        u"round %1: the child failed: %2"_s.arg(rounds).arg(QString::fromUtf8(raw))));
                }
            }
            ++hits[lastPhase < 0 ? Landing::Between : landingOf(lastPhase)];

            // The file as the next opener finds it.
            State found;
            {
                RecordFile file(path);
                const Status<> opened = file.open();
                QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error()));
                for (const FoundRecord& r : file.find(kStore)) {
                    const QString tag = r.value.value(u"id"_s).toString();
                    QVERIFY2(r.value.value(u"text"_s).toString() == payload(tag),
                             qPrintable(u"round %1: record %2 is damaged"_s.arg(rounds).arg(r.key)));
                    found[r.key] = tag;
                }
            }
            State withUnderWay = committed;
            if (underWay && underWay->op == u"add") {
                // Its key was not reported: it is the one key beyond the committed ones.
                for (const auto& [key, tag] : found) {
                    if (tag == underWay->tag && !committed.count(key))
                        withUnderWay[key] = tag;
                }
            } else if (underWay) {
                applyChange(withUnderWay, *underWay);
            }
            QVERIFY2(found == committed || found == withUnderWay,
                     qPrintable(u"round %1: the file holds %2 records, %3 were committed"_s.arg(rounds)
                                    .arg(found.size())
                                    .arg(committed.size())));
            QVERIFY2(QDir(dir.path()).entryList({u"*.damaged-*"_s}).isEmpty(),
                     qPrintable(u"round %1: the opening found damage"_s.arg(rounds)));
            committed = found;
        }

        qInfo("%d rounds in %lld ms; kills landed during an append: %d, while writing the ~ file: %d, "
              "during the replace: %d, between writes: %d; %zu records at the end",
              rounds, clock.elapsed(), hits[Landing::Append], hits[Landing::TildeFile],
              hits[Landing::Replace], hits[Landing::Between], committed.size());
        QVERIFY2(allHit(), "the time ran out before kills had landed at every moment");
    }
};

SCANVO_TEST_MAIN(TestRecordCrash)
#include "tst_record_crash.moc"
