// Page preparation on the committed pages: the scale follows each picture's own text size,
// only tilts of 1.5 degrees or more are straightened, only photographs have their light evened.
#include "ocr/page_preparer.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QFile>

using namespace Qt::StringLiterals;
using scanvo::ocr::PagePreparer;
using scanvo::ocr::PixPtr;
using scanvo::ocr::PreparationSteps;
using scanvo::ocr::PreparedPage;

namespace {

// A committed page by its name; a name with no extension is a PNG.
PixPtr loadPage(const QString& name) {
    QFile file(scanvo::test::fixture(u"ocr/"_s + name + (name.contains(u'.') ? QString() : u".png"_s)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    const QByteArray bytes = file.readAll();
    return PixPtr(
        pixReadMem(reinterpret_cast<const l_uint8*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}

double xHeightOf(Pix* page) {
    if (pixGetDepth(page) == 1)
        return PagePreparer::measureXHeight(page);
    PixPtr grey(pixConvertTo8(page, 0));
    Pix* binary = nullptr;
    pixOtsuAdaptiveThreshold(grey.get(), 4000, 4000, 0, 0, 0.0f, nullptr, &binary);
    PixPtr owned(binary);
    return PagePreparer::measureXHeight(owned.get());
}

} // namespace

class TestPagePreparer : public QObject {
    Q_OBJECT

private slots:
    // The same page at a third, the same and twice the size comes out with the same text size.
    void scaleFollowsTextSize_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("resize");
        QTest::newRow("large Sans shrunk") << u"sans-mixed"_s << 0.6;
        QTest::newRow("Sans as it is") << u"sans-mixed"_s << 1.0;
        QTest::newRow("Sans twice the size") << u"sans-mixed"_s << 2.0;
        QTest::newRow("small Naskh") << u"clean-naskh"_s << 1.0;
        QTest::newRow("tiny Naskh") << u"tiny-naskh"_s << 1.0;
    }
    void scaleFollowsTextSize() {
        QFETCH(QString, page);
        QFETCH(double, resize);
        PixPtr original = loadPage(page);
        const auto factor = static_cast<l_float32>(resize);
        PixPtr resized(resize == 1.0 ? pixClone(original.get()) : pixScale(original.get(), factor, factor));
        const PreparationSteps steps;
        const PreparedPage prepared = PagePreparer(steps).prepare(resized.get());
        QVERIFY(prepared.pix);
        QVERIFY(prepared.xHeight > 0);
        const double after = xHeightOf(prepared.pix.get());
        QVERIFY2(after > steps.targetXHeight * 0.75 && after < steps.targetXHeight * 1.25,
                 qPrintable(u"x-height %1 before, %2 after a scale of %3"_s.arg(prepared.xHeight)
                                .arg(after)
                                .arg(prepared.scale)));
    }

    void straightensLargeTiltsOnly_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("expectedDegrees");
        QTest::newRow("tilted 3.5 degrees") << u"photo-naskh"_s << 3.5;
        QTest::newRow("tilted 1.6 degrees") << u"photo-dejavu"_s << 1.6;
        // The tilt search is less sure of a photograph with perspective (a ratio of 1-3).
        QTest::newRow("photograph with perspective, tilted 2.9 degrees")
            << u"photo-tilted-dejavu.jpg"_s << 2.7;
        QTest::newRow("tilted 1.1 degrees, left to the engine") << u"photo-sans"_s << 0.0;
        QTest::newRow("straight") << u"sans-mixed"_s << 0.0;
    }
    void straightensLargeTiltsOnly() {
        QFETCH(QString, page);
        QFETCH(double, expectedDegrees);
        PixPtr original = loadPage(page);
        const PreparedPage prepared = PagePreparer(PreparationSteps{}).prepare(original.get());
        QVERIFY2(std::abs(std::abs(prepared.skewDegrees) - expectedDegrees) < 0.5,
                 qPrintable(QString::number(prepared.skewDegrees)));
    }

    // Blurred 11 px letters with thin strokes: once the light is evened their ink is under 60
    // grey levels from the background, too faint to be thresholded for reading, yet measured.
    void measuresFaintBlurredLetters() {
        PixPtr original = loadPage(u"photo-faint-freefarsi.jpg"_s);
        const PreparedPage prepared = PagePreparer(PreparationSteps{}).prepare(original.get());
        QVERIFY2(prepared.xHeight >= 8 && prepared.xHeight <= 14,
                 qPrintable(QString::number(prepared.xHeight)));
        QVERIFY2(prepared.scale > 1.3, qPrintable(QString::number(prepared.scale)));
    }

    // Faint ink (a dim photograph) is measured, and evened only when asked for (a second try).
    void evensLightOfPhotographsOnly_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("evened");
        QTest::addColumn<bool>("faint");
        QTest::newRow("photographed") << u"photo-sans"_s << true << true;
        QTest::newRow("photographed, lit from the other side") << u"photo-dejavu"_s << true << false;
        QTest::newRow("dim photograph under even light") << u"photo-dim-naskh.jpg"_s << false << true;
        QTest::newRow("clean") << u"clean-naskh"_s << false << false;
    }
    void evensLightOfPhotographsOnly() {
        QFETCH(QString, page);
        QFETCH(bool, evened);
        QFETCH(bool, faint);
        PixPtr original = loadPage(page);
        const PreparedPage prepared = PagePreparer(PreparationSteps{}).prepare(original.get());
        QCOMPARE(prepared.lightEvened, evened);
        QCOMPARE(prepared.faintInk, faint);
        QVERIFY2(prepared.inkContrast > 0 && prepared.inkContrast < 256,
                 qPrintable(QString::number(prepared.inkContrast)));
        QCOMPARE(pixGetDepth(prepared.pix.get()), evened ? 1 : 8);
    }

    // The second tries of an unsure page: the measured scale times the factor, and a
    // photograph left grey instead of thresholded.
    void preparesVariants_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("binarise");
        QTest::addColumn<bool>("binarised");
        QTest::addColumn<bool>("evenLight");
        QTest::newRow("photograph, finer") << u"photo-sans"_s << 1.25 << true << true << false;
        QTest::newRow("photograph, coarser") << u"photo-sans"_s << 0.8 << true << true << false;
        QTest::newRow("photograph left grey") << u"photo-sans"_s << 1.0 << false << false << false;
        QTest::newRow("clean page, finer, never thresholded")
            << u"clean-naskh"_s << 1.25 << true << false << false;
        QTest::newRow("dim photograph, light evened, grey")
            << u"photo-dim-naskh.jpg"_s << 1.0 << false << false << true;
    }
    void preparesVariants() {
        QFETCH(QString, page);
        QFETCH(double, factor);
        QFETCH(bool, binarise);
        QFETCH(bool, binarised);
        QFETCH(bool, evenLight);
        PixPtr original = loadPage(page);
        const PagePreparer preparer{PreparationSteps{}};
        const PreparedPage first = preparer.prepare(original.get());
        const PreparedPage again = preparer.prepare(original.get(), {factor, binarise, evenLight});
        QVERIFY(again.pix);
        QCOMPARE(again.lightEvened, first.lightEvened || evenLight);
        QCOMPARE(again.xHeight, first.xHeight);
        QVERIFY2(std::abs(again.scale - first.scale * factor) < 0.01,
                 qPrintable(u"%1 then %2"_s.arg(first.scale).arg(again.scale)));
        QCOMPARE(again.binarised, binarised);
        QCOMPARE(int(pixGetDepth(again.pix.get())), binarised ? 1 : 8);
        const double width = pixGetWidth(original.get()) * again.scale;
        QVERIFY(std::abs(double(pixGetWidth(again.pix.get())) - width) < width * 0.1);
    }

    // A straightened page's corners, brought in by the turn, are painted as its background: white
    // beside the grey of a page whose light was evened, they would be its brightest part.
    void paintsTurnedCornersAsTheBackground_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("fill");
        QTest::newRow("photograph, light evened") << u"photo-turned-nazli.jpg"_s << true;
        QTest::newRow("photograph, white corners") << u"photo-turned-nazli.jpg"_s << false;
        QTest::newRow("photographed page on white") << u"photo-naskh"_s << true;
    }
    void paintsTurnedCornersAsTheBackground() {
        QFETCH(QString, page);
        QFETCH(bool, fill);
        PixPtr original = loadPage(page);
        PreparationSteps steps;
        steps.fillTurnedCorners = fill;
        // Grey, so that the corners' grey is what the engine is given.
        const PreparedPage prepared = PagePreparer(steps).prepare(original.get(), {1.0, false, false});
        QVERIFY(std::abs(prepared.skewDegrees) >= steps.minSkewDegrees);
        QCOMPARE(pixGetDepth(prepared.pix.get()), 8);
        l_uint32 median = 0;
        QVERIFY(pixGetRankValue(prepared.pix.get(), 2, 0.5f, &median) == 0);
        const int width = static_cast<int>(pixGetWidth(prepared.pix.get()));
        const int height = static_cast<int>(pixGetHeight(prepared.pix.get()));
        for (const auto& [x, y] :
             {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}}) {
            l_uint32 corner = 0;
            pixGetPixel(prepared.pix.get(), x, y, &corner);
            if (fill)
                QVERIFY2(std::abs(int(corner) - int(median)) <= 8,
                         qPrintable(u"corner %1, background %2"_s.arg(corner).arg(median)));
            else
                QCOMPARE(corner, l_uint32(255));
        }
    }

    void neverGrowsPastThePixelLimit() {
        PixPtr original = loadPage(u"clean-naskh"_s);
        PreparationSteps steps;
        steps.maxPreparedPixels = 200'000;
        const PreparedPage prepared = PagePreparer(steps).prepare(original.get());
        const double pixels =
            double(pixGetWidth(prepared.pix.get())) * double(pixGetHeight(prepared.pix.get()));
        QVERIFY2(pixels <= 200'000 * 1.01, qPrintable(QString::number(pixels)));
        QVERIFY(prepared.scale > 1.0);
    }

    void allStepsOffLeavesThePicture() {
        PixPtr original = loadPage(u"photo-sans"_s);
        const PreparationSteps none{false, false, false, false, false};
        const PreparedPage prepared = PagePreparer(none).prepare(original.get());
        QCOMPARE(prepared.pix.get(), original.get()); // the same picture, not a copy
        QCOMPARE(prepared.scale, 1.0);
    }
};

SCANVO_TEST_MAIN(TestPagePreparer)
#include "tst_page_preparer.moc"
