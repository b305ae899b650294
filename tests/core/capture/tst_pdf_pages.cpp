// The pages of picked PDF documents: what opening finds, a page at 300 dpi, the thumbnails.
#include "core/capture/pdf_pages.h"
#include "support/test_main.h"
#include "support/test_paths.h"

using namespace Qt::StringLiterals;
using scanvo::PdfPages;
using scanvo::PdfSummary;

Q_DECLARE_METATYPE(PdfSummary::Problem)

class TestPdfPages : public QObject {
    Q_OBJECT

private:
    static QString copyOf(const QString& fixture, const QString& name) {
        QFile::remove(name);
        if (!QFile::copy(scanvo::test::fixture(fixture), name))
            qFatal("cannot copy %s", qPrintable(fixture));
        return QFileInfo(name).absoluteFilePath();
    }
    static QString written(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return QFileInfo(file).absoluteFilePath();
    }

private slots:
    void tellsPdf_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("scanned document") << scanvo::test::fixture(u"pdf/two-pages.pdf"_s) << true;
        QTest::newRow("picture") << scanvo::test::fixture(u"ocr/sans-mixed.png"_s) << false;
        QTest::newRow("a document under another name")
            << copyOf(u"pdf/two-pages.pdf"_s, u"scan.dat"_s) << true;
        QTest::newRow("named .PDF, damaged") << written(u"notes.PDF"_s, "just words") << true;
    }
    void tellsPdf() {
        QFETCH(QString, path);
        QFETCH(bool, pdf);
        QCOMPARE(PdfPages::isPdf(path), pdf);
    }

    void inspectsDocument_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PdfSummary::Problem>("problem");
        QTest::addColumn<int>("pages");
        QTest::newRow("two pages") << scanvo::test::fixture(u"pdf/two-pages.pdf"_s)
                                   << PdfSummary::Problem::None << 2;
        QTest::newRow("locked with a password")
            << scanvo::test::fixture(u"pdf/locked.pdf"_s) << PdfSummary::Problem::Locked << 0;
        QTest::newRow("broken") << scanvo::test::fixture(u"pdf/broken.pdf"_s)
                                << PdfSummary::Problem::Unopenable << 0;
        QTest::newRow("missing") << scanvo::test::fixture(u"pdf/none.pdf"_s)
                                 << PdfSummary::Problem::Unopenable << 0;
        QTest::newRow("not a PDF") << written(u"words.pdf"_s, "just words") << PdfSummary::Problem::Unopenable
                                   << 0;
    }
    // Off the calling thread, and completed on it later.
    void inspectsDocument() {
        QFETCH(QString, path);
        QFETCH(PdfSummary::Problem, problem);
        QFETCH(int, pages);
        QObject context;
        std::optional<PdfSummary> found;
        PdfPages::inspect(path, &context, [&](PdfSummary summary) { found = summary; });
        QVERIFY(!found);
        QTRY_VERIFY(found);
        QCOMPARE(found->problem, problem);
        QCOMPARE(found->pageCount, pages);
    }

    // The document's pages are 300 dpi scans, so at 300 dpi they come out at the scans' size.
    void rendersPageAt300Dpi_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("size");
        QTest::newRow("first") << 0 << QSize(1058, 774);
        QTest::newRow("second") << 1 << QSize(804, 536);
    }
    void rendersPageAt300Dpi() {
        QFETCH(int, page);
        QFETCH(QSize, size);
        QObject context;
        std::optional<std::optional<QByteArray>> png;
        PdfPages::pageAsPng(scanvo::test::fixture(u"pdf/two-pages.pdf"_s), page, &context,
                            [&](std::optional<QByteArray> bytes) { png = std::move(bytes); });
        QTRY_VERIFY_WITH_TIMEOUT(png, 20000);
        QVERIFY(png->has_value());
        QImage image;
        QVERIFY(image.loadFromData(**png, "PNG"));
        QVERIFY2(std::abs(image.width() - size.width()) <= 1 && std::abs(image.height() - size.height()) <= 1,
                 qPrintable(u"%1x%2"_s.arg(image.width()).arg(image.height())));
    }

    void refusesPageItCannotRender_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("page");
        QTest::newRow("past the last page") << scanvo::test::fixture(u"pdf/two-pages.pdf"_s) << 2;
        QTest::newRow("locked") << scanvo::test::fixture(u"pdf/locked.pdf"_s) << 0;
        QTest::newRow("broken") << scanvo::test::fixture(u"pdf/broken.pdf"_s) << 0;
    }
    void refusesPageItCannotRender() {
        QFETCH(QString, path);
        QFETCH(int, page);
        QVERIFY(!PdfPages::pageAsPngNow(path, page));
    }

    void rendersThumbnailsInOrder() {
        QObject context;
        QList<int> pages;
        QList<QImage> thumbnails;
        PdfPages::thumbnails(scanvo::test::fixture(u"pdf/two-pages.pdf"_s), 2, 120, &context,
                             [&](int page, QImage thumbnail) {
                                 pages << page;
                                 thumbnails << thumbnail;
                             });
        QTRY_COMPARE_WITH_TIMEOUT(pages.size(), 2, 20000);
        QCOMPARE(pages, (QList<int>{0, 1}));
        for (const QImage& thumbnail : thumbnails)
            QVERIFY2(std::abs(thumbnail.width() - 120) <= 1, qPrintable(QString::number(thumbnail.width())));
    }

    // A screen that closes while its thumbnails are made hears nothing more.
    void stopsThumbnailsWhenContextGoes() {
        int delivered = 0;
        {
            QObject context;
            PdfPages::thumbnails(scanvo::test::fixture(u"pdf/two-pages.pdf"_s), 2, 120, &context,
                                 [&](int, QImage) { ++delivered; });
        }
        QTest::qWait(500);
        QCOMPARE(delivered, 0);
    }
};

SCANVO_TEST_MAIN(TestPdfPages)
#include "tst_pdf_pages.moc"
