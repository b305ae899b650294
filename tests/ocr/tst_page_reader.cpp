// The plain and full reader on the committed pages, and the pictures it must refuse.
#include "eval/char_error_rate.h"
#include "ocr/page_reader.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace Qt::StringLiterals;
using scanvo::ocr::PageReader;
using scanvo::ocr::PageText;
using scanvo::ocr::ReaderOptions;

class TestPageReader : public QObject {
    Q_OBJECT

private:
    static QByteArray readFixture(const QString& name) {
        QFile file(scanvo::test::fixture(u"ocr/"_s + name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(name));
        return file.readAll();
    }
    static PageText readBytes(PageReader& reader, const QByteArray& bytes) {
        return reader.read(reinterpret_cast<const unsigned char*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    }
    static QByteArray encoded(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    std::unique_ptr<PageReader> m_reader;

private slots:
    void initTestCase() {
        m_reader = std::make_unique<PageReader>(ReaderOptions{});
        QVERIFY2(m_reader->ready(), m_reader->loadError().c_str());
    }

    // Bounds are the error rates measured on these pages with a margin: a rise past them is a
    // regression in recognition, not noise (the engine is deterministic on one machine).
    void readsCommittedPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("maxErrorRate");
        QTest::newRow("clean small Naskh") << u"clean-naskh"_s << 0.10;
        QTest::newRow("Sans with Latin lines") << u"sans-mixed"_s << 0.17;
        QTest::newRow("photographed DejaVu") << u"photo-dejavu"_s << 0.95;
    }
    void readsCommittedPage() {
        QFETCH(QString, page);
        QFETCH(double, maxErrorRate);
        const PageText result = readBytes(*m_reader, readFixture(page + u".png"_s));
        QVERIFY2(result.ok, result.error.c_str());
        QVERIFY(result.error.empty());
        const QByteArray truth = readFixture(page + u".txt"_s);
        const double rate = scanvo::ocr::eval::charErrorRate(truth.toStdString(), result.text);
        qInfo("%s: character error rate %.3f", qPrintable(page), rate);
        QVERIFY2(rate <= maxErrorRate, qPrintable(u"error rate %1 over %2:\n"_s.arg(rate).arg(maxErrorRate) +
                                                  QString::fromStdString(result.text)));
    }

    // The same reader keeps working after each refusal: the engine is reused, not rebuilt.
    void refusesPictureWithoutText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not a picture") << QByteArray("this is plain text, not a PNG or JPEG");
        QTest::newRow("truncated PNG") << readFixture(u"sans-mixed.png"_s).left(200);
        QImage white(640, 480, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("blank page") << encoded(white, "PNG");
        QTest::newRow("empty") << QByteArray();
    }
    void refusesPictureWithoutText() {
        QFETCH(QByteArray, bytes);
        const PageText result = readBytes(*m_reader, bytes);
        QVERIFY(!result.ok);
        QVERIFY(result.text.empty());
        QVERIFY(!result.error.empty());

        const PageText after = readBytes(*m_reader, readFixture(u"clean-naskh.png"_s));
        QVERIFY2(after.ok, after.error.c_str());
    }

    void reportsMissingModels() {
        ReaderOptions options;
        options.tessdataDir = QDir::currentPath().toStdString() + "/no-such-tessdata";
        PageReader reader(options);
        QVERIFY(!reader.ready());
        QVERIFY(!reader.loadError().empty());
        const PageText result = readBytes(reader, readFixture(u"clean-naskh.png"_s));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.empty());
    }
};

SCANVO_TEST_MAIN(TestPageReader)
#include "tst_page_reader.moc"
