#include "core/capture/crop_controller.h"
#include "core/capture/crop_selection.h"
#include "ui/capture/crop_control.h"
#include "ui/capture/crop_page.h"
#include "ui/toolkit/navigator.h"

#include "support/test_context.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QThreadPool>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QByteArray pngBytes() {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

bool same(const QRectF& a, const QRectF& b) {
    const double e = 1e-9;
    return std::abs(a.left() - b.left()) < e && std::abs(a.top() - b.top()) < e &&
           std::abs(a.right() - b.right()) < e && std::abs(a.bottom() - b.bottom()) < e;
}

// The pick flow's side: a navigator with a page under the crop page, and the result it gets.
struct Harness {
    explicit Harness(std::optional<bool> hasConvertedBefore, const QByteArray& bytes = pngBytes()) {
        context.app.globals().hasConvertedBefore = hasConvertedBefore;
        navigator.resize(480, 760);
        navigator.push(home);
        page = new CropPage(context.app, bytes);
        navigator.push(page, home, [this](const QVariant& r) {
            result = r;
            answered = true;
        });
        navigator.show();
    }
    void press(const QString& name) { page->findChild<QAbstractButton*>(name)->click(); }
    QRectF rect() const { return result.value<CropSelection>().rect; }
    QString rotation() const { return cropRotationName(result.value<CropSelection>().rotation); }

    test::TestContext context;
    Navigator navigator;
    QWidget* home = new QWidget;
    QPointer<CropPage> page;
    QVariant result;
    bool answered = false;
};

} // namespace

class TestCropPage : public QObject {
    Q_OBJECT
private slots:
    void startsByWhetherTheUserHasConvertedBefore_data() {
        QTest::addColumn<std::optional<bool>>("hasConvertedBefore");
        QTest::addColumn<QRectF>("initial");
        QTest::newRow("never checked")
            << std::optional<bool>() << QRectF(QPointF(0.05, 0.05), QPointF(0.95, 0.95));
        QTest::newRow("first use") << std::optional<bool>(false)
                                   << QRectF(QPointF(0.05, 0.05), QPointF(0.95, 0.95));
        QTest::newRow("returning user") << std::optional<bool>(true) << QRectF(0, 0, 1, 1);
    }
    void startsByWhetherTheUserHasConvertedBefore() {
        QFETCH(std::optional<bool>, hasConvertedBefore);
        QFETCH(QRectF, initial);
        Harness h(hasConvertedBefore);
        h.press(u"startConversionButton"_s);
        QTRY_VERIFY(h.answered);
        QCOMPARE(h.result.metaType(), QMetaType::fromType<CropSelection>());
        QVERIFY(same(h.rect(), initial));
        QCOMPARE(h.rotation(), u"up"_s);
        QTRY_COMPARE(h.navigator.top(), h.home);
    }

    void turnsWithItsButtons_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("rotation");
        const QString left = u"rotateLeftButton"_s, right = u"rotateRightButton"_s;
        QTest::newRow("right") << QStringList{right} << u"right"_s;
        QTest::newRow("left") << QStringList{left} << u"left"_s;
        QTest::newRow("right four times") << QStringList{right, right, right, right} << u"up"_s;
        QTest::newRow("right then left") << QStringList{right, left} << u"up"_s;
        QTest::newRow("left twice") << QStringList{left, left} << u"down"_s;
    }
    void turnsWithItsButtons() {
        QFETCH(QStringList, presses);
        QFETCH(QString, rotation);
        Harness h(true);
        auto* control = h.page->findChild<CropControl*>();
        QSignalSpy shown(control, &CropControl::pictureShown);
        QVERIFY(shown.wait(5000));
        for (const QString& button : presses)
            h.press(button);
        // The control redraws at once in the turned frame: a landscape picture turned a
        // quarter is shown upright.
        const QRectF picture = control->pictureRect();
        QCOMPARE(picture.width() > picture.height(), rotation == u"up" || rotation == u"down");
        h.press(u"startConversionButton"_s);
        QTRY_VERIFY(h.answered);
        QCOMPARE(h.rotation(), rotation);
        QVERIFY(same(h.rect(), QRectF(0, 0, 1, 1)));
    }

    void leavesWithoutAResult_data() {
        QTest::addColumn<bool>("byBackButton");
        QTest::newRow("back button") << true;
        QTest::newRow("navigator's back action") << false;
    }
    void leavesWithoutAResult() {
        QFETCH(bool, byBackButton);
        Harness h(false);
        if (byBackButton)
            h.press(u"cropBackButton"_s);
        else
            QVERIFY(h.navigator.back());
        QTRY_VERIFY(h.answered);
        QVERIFY(!h.result.isValid());
        QTRY_COMPARE(h.navigator.top(), h.home);
    }

    void confirmsEvenWhileThePictureCannotBeShown() {
        Harness h(false, QByteArray("no picture here"));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(h.page->findChild<CropControl*>()->isLoading());
        h.press(u"rotateRightButton"_s);
        h.press(u"startConversionButton"_s);
        QTRY_VERIFY(h.answered);
        QCOMPARE(h.rotation(), u"right"_s);
        QVERIFY(same(h.rect(), QRectF(QPointF(0.05, 0.05), QPointF(0.95, 0.95))));
    }

    void showsItsTextsRightToLeft() {
        Harness h(false);
        QCOMPARE(h.page->findChild<QAbstractButton*>(u"rotateLeftButton"_s)->text(), u"چرخش به چپ"_s);
        QCOMPARE(h.page->findChild<QAbstractButton*>(u"rotateRightButton"_s)->text(), u"چرخش به راست"_s);
        QCOMPARE(h.page->findChild<QAbstractButton*>(u"startConversionButton"_s)->text(), u"شروع تبدیل"_s);
        QCOMPARE(h.page->findChild<QLabel*>(u"cropTitle"_s)->text(), u"برش تصویر"_s);
    }
};

SCANVO_TEST_MAIN(TestCropPage)
#include "tst_crop_page.moc"
