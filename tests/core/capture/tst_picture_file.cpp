// A picked file read for the crop page: whole up to the bound, refused over it before it is
// read, unreadable files told apart, and the read done off the calling thread.

#include "core/capture/picture_file.h"

#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace scanvo;
using namespace Qt::StringLiterals;
using Failure = PictureFile::Failure;

class TestPictureFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString fileOf(qint64 size) {
        const QString path = m_dir.filePath(u"f-%1"_s.arg(size));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return {};
        return path;
    }

private slots:
    void reads_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("failure"); // -1: read
        QTest::newRow("small") << u"file"_s << qint64(10) << -1;
        QTest::newRow("at the bound") << u"file"_s << qint64(1000) << -1;
        QTest::newRow("one byte over") << u"file"_s << qint64(1001) << int(Failure::TooLarge);
        QTest::newRow("far over (sparse)") << u"file"_s << (qint64(4) << 30) << int(Failure::TooLarge);
        QTest::newRow("missing") << u"missing"_s << qint64(0) << int(Failure::Unreadable);
        QTest::newRow("a folder") << u"folder"_s << qint64(0) << int(Failure::Unreadable);
    }
    void reads() {
        QFETCH(QString, what);
        QFETCH(qint64, size);
        QFETCH(int, failure);
        QString path = m_dir.filePath(u"nothing-here"_s);
        if (what == u"file"_s)
            path = fileOf(size);
        else if (what == u"folder"_s)
            path = m_dir.path();
        QVERIFY(!path.isEmpty());
        const PictureFile::Read read = PictureFile::readNow(path, 1000);
        if (failure < 0) {
            QVERIFY(read.ok());
            QCOMPARE(read.value().size(), size);
        } else {
            QVERIFY(!read.ok());
            QCOMPARE(int(read.error().failure), failure);
            if (read.error().failure == Failure::Unreadable)
                QVERIFY(!read.error().detail.isEmpty());
        }
    }

    void readsOffTheCallingThreadAndAnswersOnIt() {
        const QString path = fileOf(100);
        QObject context;
        std::optional<PictureFile::Read> got;
        QThread* answeredOn = nullptr;
        PictureFile::read(path, &context, [&](PictureFile::Read read) {
            answeredOn = QThread::currentThread();
            got = std::move(read);
        });
        QVERIFY(!got); // never inside the call
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->ok());
        QCOMPARE(got->value().size(), 100);
        QCOMPARE(answeredOn, QThread::currentThread());
    }

    void aContextThatWentHearsNothing() {
        const QString path = fileOf(100);
        bool called = false;
        {
            QObject context;
            PictureFile::read(path, &context, [&](PictureFile::Read) { called = true; });
        }
        QTest::qWait(100);
        QVERIFY(!called);
    }
};

SCANVO_TEST_MAIN(TestPictureFile)
#include "tst_picture_file.moc"
