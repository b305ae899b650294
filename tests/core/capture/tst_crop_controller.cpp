#include "core/capture/crop_controller.h"

#include "support/test_main.h"

#include <QSignalSpy>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QRectF centred(double cx, double cy, double w, double h) {
    return QRectF(cx - w / 2, cy - h / 2, w, h);
}

bool same(const QRectF& a, const QRectF& b) {
    const double e = 1e-9;
    return std::abs(a.left() - b.left()) < e && std::abs(a.top() - b.top()) < e &&
           std::abs(a.right() - b.right()) < e && std::abs(a.bottom() - b.bottom()) < e;
}

} // namespace

class TestCropController : public QObject {
    Q_OBJECT
private slots:
    void startsUpWithTheGivenRectangle() {
        CropController controller(QRectF(QPointF(0.05, 0.05), QPointF(0.95, 0.95)));
        QCOMPARE(controller.rotationName(), u"up"_s);
        QVERIFY(same(controller.rect(), QRectF(QPointF(0.05, 0.05), QPointF(0.95, 0.95))));
    }

    void turnsTheRectangleWithThePicture_data() {
        QTest::addColumn<QStringList>("turns");
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<QRectF>("expected");
        QTest::addColumn<QString>("rotation");
        const QRectF at = centred(0.3, 0.2, 0.2, 0.3);
        QTest::newRow("right once") << QStringList{u"R"_s} << at << centred(0.8, 0.3, 0.2, 0.3) << u"right"_s;
        QTest::newRow("left once") << QStringList{u"L"_s} << at << centred(0.2, 0.7, 0.2, 0.3) << u"left"_s;
        QTest::newRow("right four times")
            << QStringList{u"R"_s, u"R"_s, u"R"_s, u"R"_s} << at << at << u"up"_s;
        QTest::newRow("right then left") << QStringList{u"R"_s, u"L"_s} << at << at << u"up"_s;
        QTest::newRow("left twice") << QStringList{u"L"_s, u"L"_s} << at << centred(0.7, 0.8, 0.2, 0.3)
                                    << u"down"_s;
        QTest::newRow("left three times")
            << QStringList{u"L"_s, u"L"_s, u"L"_s} << at << centred(0.8, 0.3, 0.2, 0.3) << u"right"_s;
        // Centred at (0.8, 0.6), the turn puts the centre at (0.4, 0.8): 0.6 high it would
        // reach 1.1, so it moves up to end at the bottom edge.
        QTest::newRow("pushed out, brought back")
            << QStringList{u"R"_s} << centred(0.8, 0.6, 0.2, 0.6) << QRectF(0.3, 0.4, 0.2, 0.6) << u"right"_s;
        QTest::newRow("whole picture stays whole")
            << QStringList{u"L"_s} << QRectF(0, 0, 1, 1) << QRectF(0, 0, 1, 1) << u"left"_s;
    }
    void turnsTheRectangleWithThePicture() {
        QFETCH(QStringList, turns);
        QFETCH(QRectF, start);
        QFETCH(QRectF, expected);
        QFETCH(QString, rotation);
        CropController controller(start);
        QSignalSpy changed(&controller, &CropController::changed);
        for (const QString& turn : turns)
            turn == u"R" ? controller.rotateRight() : controller.rotateLeft();
        QCOMPARE(changed.count(), turns.size());
        QCOMPARE(controller.rotationName(), rotation);
        QVERIFY2(same(controller.rect(), expected), qPrintable(u"got %1,%2 %3x%4"_s.arg(controller.rect().x())
                                                                   .arg(controller.rect().y())
                                                                   .arg(controller.rect().width())
                                                                   .arg(controller.rect().height())));
        const QRectF r = controller.rect();
        QVERIFY(r.left() >= 0 && r.top() >= 0 && r.right() <= 1 && r.bottom() <= 1);
    }

    void keepsAChosenRectangleInsideThePicture_data() {
        QTest::addColumn<QRectF>("given");
        QTest::addColumn<QRectF>("kept");
        QTest::newRow("inside") << QRectF(0.1, 0.2, 0.3, 0.4) << QRectF(0.1, 0.2, 0.3, 0.4);
        QTest::newRow("past the right edge") << QRectF(0.9, 0.2, 0.3, 0.4) << QRectF(0.7, 0.2, 0.3, 0.4);
        QTest::newRow("above the top") << QRectF(0.1, -0.2, 0.3, 0.4) << QRectF(0.1, 0.0, 0.3, 0.4);
        QTest::newRow("wider than the picture") << QRectF(-0.5, 0, 2, 1) << QRectF(0, 0, 1, 1);
        QTest::newRow("drawn backwards")
            << QRectF(QPointF(0.6, 0.7), QPointF(0.2, 0.1)) << QRectF(0.2, 0.1, 0.4, 0.6);
    }
    void keepsAChosenRectangleInsideThePicture() {
        QFETCH(QRectF, given);
        QFETCH(QRectF, kept);
        CropController controller(QRectF(0, 0, 1, 1));
        controller.setRect(given);
        QVERIFY(same(controller.rect(), kept));
    }
};

SCANVO_TEST_MAIN(TestCropController)
#include "tst_crop_controller.moc"
