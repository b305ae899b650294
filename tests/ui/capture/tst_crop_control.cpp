#include "core/capture/crop_controller.h"
#include "ui/capture/crop_control.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QThreadPool>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);

// Left half red, right half blue.
QByteArray halvesPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

struct Fixture {
    Fixture(const QByteArray& bytes, QSize size, QRectF initial = QRectF(0, 0, 1, 1))
        : controller(initial)
        , control(bytes, &controller) {
        control.resize(size);
        control.show();
    }
    bool waitShown() {
        QSignalSpy shown(&control, &CropControl::pictureShown);
        return !control.isLoading() || shown.wait(20000);
    }
    QRgb at(QPointF p) { return control.grab().toImage().pixel(p.toPoint()); }
    void drag(QPointF from, QPointF to) {
        QTest::mousePress(&control, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(&control, to.toPoint());
        QTest::mouseRelease(&control, Qt::LeftButton, {}, to.toPoint());
    }
    CropController controller;
    CropControl control;
};

bool same(const QRectF& a, const QRectF& b, double e = 1e-6) {
    return std::abs(a.left() - b.left()) < e && std::abs(a.top() - b.top()) < e &&
           std::abs(a.right() - b.right()) < e && std::abs(a.bottom() - b.bottom()) < e;
}

} // namespace

class TestCropControl : public QObject {
    Q_OBJECT
private slots:
    void showsThePictureWholeLessTheMargin_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QRectF>("shown");
        QTest::newRow("same shape") << QSize(400, 300) << QSize(440, 340) << QRectF(20, 20, 400, 300);
        QTest::newRow("wider, centred vertically")
            << QSize(600, 300) << QSize(440, 340) << QRectF(20, 70, 400, 200);
        QTest::newRow("small picture grows to fit")
            << QSize(40, 30) << QSize(440, 340) << QRectF(20, 20, 400, 300);
        QTest::newRow("taller") << QSize(100, 400) << QSize(440, 340) << QRectF(182.5, 20, 75, 300);
    }
    void showsThePictureWholeLessTheMargin() {
        QFETCH(QSize, picture);
        QFETCH(QSize, control);
        QFETCH(QRectF, shown);
        Fixture f(halvesPng(picture.width(), picture.height()), control);
        QVERIFY(f.waitShown());
        QCOMPARE(f.control.pictureRect(), shown);
        QCOMPARE(f.control.cropRect(), shown);
    }

    void turnsThePictureWithTheController() {
        Fixture f(halvesPng(400, 300), QSize(440, 440));
        QVERIFY(f.waitShown());
        const QRectF before = f.control.pictureRect();
        QVERIFY(before.width() > before.height());
        QCOMPARE(f.at(before.center() - QPointF(100, 0)), red);

        f.controller.rotateRight();
        const QRectF after = f.control.pictureRect();
        QCOMPARE(after.size(), QSizeF(300, 400));
        // Turned clockwise, the red left half is now on top.
        QCOMPARE(f.at(after.center() - QPointF(0, 100)), red);
        QCOMPARE(f.at(after.center() + QPointF(0, 100)), blue);
    }

    void dimsOutsideTheRectangleOnly() {
        Fixture f(halvesPng(400, 300), QSize(440, 340), QRectF(0.25, 0.25, 0.5, 0.5));
        QVERIFY(f.waitShown());
        QCOMPARE(f.at({150, 150}), red); // inside
        const QRgb outside = f.at({40, 40});
        QVERIFY(qRed(outside) < 200 && qRed(outside) > 0);
    }

    void dragsCornersWithinTheirTouchArea_data() {
        QTest::addColumn<QPointF>("grab");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("expected");
        // Picture shown at (20, 20) 400 x 300; rectangle (0.25, 0.25)-(0.75, 0.75) is (120, 95)-(320, 245).
        QTest::newRow("top-left, inside its area")
            << QPointF(140, 110) << QPointF(-40, -30) << QRectF(QPointF(0.15, 0.15), QPointF(0.75, 0.75));
        QTest::newRow("bottom-right, outside the rectangle")
            << QPointF(340, 265) << QPointF(40, 15) << QRectF(QPointF(0.25, 0.25), QPointF(0.85, 0.8));
        QTest::newRow("top-right stops at the picture edge")
            << QPointF(320, 95) << QPointF(500, -500) << QRectF(QPointF(0.25, 0), QPointF(1, 0.75));
        QTest::newRow("bottom-left keeps 50 units")
            << QPointF(120, 245) << QPointF(400, -400)
            << QRectF(QPointF(0.625, 0.25), QPointF(0.75, 0.25 + 50.0 / 300));
        QTest::newRow("just beyond the touch area, on the picture")
            << QPointF(94, 69) << QPointF(50, 50) << QRectF(QPointF(0.25, 0.25), QPointF(0.75, 0.75));
        QTest::newRow("inside moves the whole rectangle")
            << QPointF(220, 170) << QPointF(-40, 30) << QRectF(QPointF(0.15, 0.35), QPointF(0.65, 0.85));
        QTest::newRow("a move stops at the edge")
            << QPointF(220, 170) << QPointF(1000, 1000) << QRectF(QPointF(0.5, 0.5), QPointF(1, 1));
    }
    void dragsCornersWithinTheirTouchArea() {
        QFETCH(QPointF, grab);
        QFETCH(QPointF, by);
        QFETCH(QRectF, expected);
        Fixture f(halvesPng(400, 300), QSize(440, 340), QRectF(QPointF(0.25, 0.25), QPointF(0.75, 0.75)));
        QVERIFY(f.waitShown());
        f.drag(grab, grab + by);
        const QRectF r = f.controller.rect();
        QVERIFY2(
            same(r, expected),
            qPrintable(u"got (%1, %2)-(%3, %4)"_s.arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom())));
    }

    void minimumNeverExceedsAPictureShownSmaller() {
        // Shown 40 x 40: the rectangle may not be held at 50, it stays the whole picture.
        Fixture f(halvesPng(100, 100), QSize(80, 80));
        QVERIFY(f.waitShown());
        QCOMPARE(f.control.pictureRect(), QRectF(20, 20, 40, 40));
        f.drag({58, 58}, {30, 30});
        QVERIFY(same(f.controller.rect(), QRectF(0, 0, 1, 1)));
    }

    void drawsThirdsOnlyWhileDragging() {
        Fixture f(halvesPng(400, 300), QSize(440, 340), QRectF(0, 0, 0.5, 1));
        QVERIFY(f.waitShown());
        // The rectangle is the red half, (20, 20) 200 x 300; its first vertical third is near
        // x = 86.67, in row 100 nothing else is drawn there.
        const auto thirdDrawn = [&f] {
            const QImage shot = f.control.grab().toImage();
            for (int x = 84; x <= 89; ++x)
                if (shot.pixel(x, 100) != red)
                    return true;
            return false;
        };
        QVERIFY(!thirdDrawn());
        QTest::mousePress(&f.control, Qt::LeftButton, {}, QPoint(120, 170));
        QVERIFY(f.control.isDragging());
        QVERIFY(thirdDrawn());
        QTest::mouseRelease(&f.control, Qt::LeftButton, {}, QPoint(120, 170));
        QVERIFY(!f.control.isDragging());
        QVERIFY(!thirdDrawn());
    }

    void showsAPictureOverQtsDefaultLimit() {
        // 6000 x 6000 in 32-bit pixels is 144 MB decoded, more than Qt allows by default.
        QFile file(test::fixture(u"capture/large-6000.png"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        Fixture f(file.readAll(), QSize(440, 440));
        QVERIFY(f.waitShown());
        QCOMPARE(f.control.pictureRect(), QRectF(20, 20, 400, 400));
        QCOMPARE(f.at({220, 220}), qRgb(0x33, 0x66, 0x99));
    }

    void keepsItsSpinnerForBytesThatAreNoPicture() {
        Fixture f(QByteArray("not a picture at all"), QSize(200, 200));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(f.control.isLoading());
        QVERIFY(f.control.pictureRect().isEmpty());
        // A drag does nothing while there is no picture.
        f.drag({100, 100}, {150, 150});
        QVERIFY(same(f.controller.rect(), QRectF(0, 0, 1, 1)));
        // The spinner turns: two frames apart, it is drawn differently.
        const QImage first = f.control.grab().toImage();
        QTRY_VERIFY(f.control.grab().toImage() != first);
    }
};

SCANVO_TEST_MAIN(TestCropControl)
#include "tst_crop_control.moc"
