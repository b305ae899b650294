// The files scanvo-read is given: pictures and PDF documents, their pages, and those it refuses.
#include "read/input_file.h"
#include "support/test_main.h"
#include "support/test_paths.h"

using namespace Qt::StringLiterals;
using scanvo::read::InputFile;

class TestInputFile : public QObject {
    Q_OBJECT

private:
    static std::string fixturePath(const QString& name) { return scanvo::test::fixture(name).toStdString(); }

    static std::string writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return QFileInfo(file).absoluteFilePath().toStdString();
    }

    // Width and height from a grey PNM header.
    static QSize pnmSize(const std::vector<unsigned char>& bytes) {
        const QList<QByteArray> fields =
            QByteArray(reinterpret_cast<const char*>(bytes.data()), 32).simplified().split(' ');
        if (fields.size() < 3 || fields[0] != "P5")
            return {};
        return {fields[1].toInt(), fields[2].toInt()};
    }

private slots:
    void initTestCase() { scanvo::read::silencePdfDiagnostics(); }

    void findsPages_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("pages");
        QTest::newRow("PNG picture") << u"ocr/sans-mixed.png"_s << 1;
        QTest::newRow("scanned PDF of two pages") << u"pdf/two-pages.pdf"_s << 2;
    }
    void findsPages() {
        QFETCH(QString, fixture);
        QFETCH(int, pages);
        const InputFile file(fixturePath(fixture));
        QVERIFY2(file.error().empty(), file.error().c_str());
        QCOMPARE(file.pageCount(), pages);
        for (int page = 0; page < pages; ++page) {
            std::string error;
            QVERIFY2(!file.pageBytes(page, error).empty(), error.c_str());
        }
        std::string error;
        QVERIFY(file.pageBytes(pages, error).empty());
        QVERIFY(!error.empty());
    }

    // The pages of the document are 300 dpi scans: rendered at 300 dpi they have the scan's
    // own size (make-pdfs gives each page the size of its picture).
    void rendersPdfPageAt300Dpi_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("size");
        QTest::newRow("first page") << 0 << QSize(1058, 774);
        QTest::newRow("second page") << 1 << QSize(804, 536);
    }
    void rendersPdfPageAt300Dpi() {
        QFETCH(int, page);
        QFETCH(QSize, size);
        const InputFile file(fixturePath(u"pdf/two-pages.pdf"_s));
        std::string error;
        const std::vector<unsigned char> bytes = file.pageBytes(page, error);
        QVERIFY2(!bytes.empty(), error.c_str());
        const QSize rendered = pnmSize(bytes);
        QVERIFY2(std::abs(rendered.width() - size.width()) <= 1 &&
                     std::abs(rendered.height() - size.height()) <= 1,
                 qPrintable(u"%1x%2"_s.arg(rendered.width()).arg(rendered.height())));
    }

    void refusesFile_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << u"pdf/no-such.pdf"_s << u"No such file"_s;
        QTest::newRow("locked with a password") << u"pdf/locked.pdf"_s << u"password"_s;
        QTest::newRow("broken") << u"pdf/broken.pdf"_s << u"cannot be opened"_s;
    }
    void refusesFile() {
        QFETCH(QString, fixture);
        QFETCH(QString, reason);
        const InputFile file(fixturePath(fixture));
        QVERIFY2(QString::fromStdString(file.error()).contains(reason), file.error().c_str());
        QCOMPARE(file.pageCount(), 0);
    }

    // What a file is comes from its bytes: a PDF under another name is a PDF, and a file named
    // .pdf that is not one is a damaged document, not a picture.
    void knowsPdfByContentOrName() {
        QFile pdf(scanvo::test::fixture(u"pdf/two-pages.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const InputFile renamed(writeFile(u"scan.dat"_s, pdf.readAll()));
        QVERIFY2(renamed.error().empty(), renamed.error().c_str());
        QCOMPARE(renamed.pageCount(), 2);

        const InputFile notPdf(writeFile(u"notes.PDF"_s, "just some words"));
        QVERIFY2(QString::fromStdString(notPdf.error()).contains(u"PDF"_s), notPdf.error().c_str());
    }
};

SCANVO_TEST_MAIN(TestInputFile)
#include "tst_input_file.moc"
