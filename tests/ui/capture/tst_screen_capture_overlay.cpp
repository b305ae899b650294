// The capture overlay on a frozen screen and the capture flow around it, on Qt's offscreen
// platform with a given screen picture: the drag, the size shown, the region at the
// screen's physical pixels, Escape, and the window stepping aside and coming back.

#include "platform/platform_services.h"
#include "platform/window_manager.h"
#include "support/given_screen_grabber.h"
#include "ui/capture/screen_capture_flow.h"
#include "ui/capture/screen_capture_overlay.h"
#include "ui/toolkit/notices.h"

#include "support/test_context.h"
#include "support/test_main.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

// A screen of 400 × 300 logical units whose picture has `scale` physical pixels each, white
// with a red block at (100, 50), 40 × 20 units.
ScreenShot redBlockScreen(int scale) {
    QImage picture(400 * scale, 300 * scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 50 * scale; y < 70 * scale; ++y) {
        for (int x = 100 * scale; x < 140 * scale; ++x)
            picture.setPixel(x, y, qRgb(220, 0, 0));
    }
    return {picture, QRect(0, 0, 400, 300)};
}

// Records what the flow asked of the window.
class RecordingWindowManager : public WindowManager {
public:
    void apply(QWidget*, const WindowOptions&) override {}
    void showAndFocus(QWidget* window) override {
        calls.append(u"show"_s);
        window->show();
    }
    void hide(QWidget* window) override {
        calls.append(u"hide"_s);
        window->hide();
    }
    QStringList calls;
};

void drag(QWidget* surface, QPoint from, QPoint to) {
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, (from + to) / 2);
    QTest::mouseMove(surface, to);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
}

} // namespace

class TestScreenCaptureOverlay : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_windows = std::make_shared<RecordingWindowManager>();
        m_context.platform.setWindowManager(m_windows);
        Notices::instance().clear();
    }

    void theDragTakesTheRegionAtPhysicalPixels_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("100 %") << 1;
        QTest::newRow("200 %") << 2;
    }
    void theDragTakesTheRegionAtPhysicalPixels() {
        QFETCH(int, scale);
        ScreenCaptureOverlay overlay({redBlockScreen(scale)});
        QSignalSpy selected(&overlay, &ScreenCaptureOverlay::selected);
        overlay.show();
        ScreenCaptureSurface* surface = overlay.surfaces().first();
        QCOMPARE(surface->geometry(), QRect(0, 0, 400, 300));
        QCOMPARE(surface->cursor().shape(), Qt::CrossCursor);

        // While dragging, the size in physical pixels.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(surface, QPoint(140, 70));
        QCOMPARE(surface->selection(), QRect(100, 50, 41, 21));
        QCOMPARE(surface->sizeText(), u"%1 × %2"_s.arg(41 * scale).arg(21 * scale));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(139, 69));

        QCOMPARE(selected.size(), 1);
        const QImage region = selected.first().first().value<QImage>();
        QCOMPARE(region.size(), QSize(40 * scale, 20 * scale));
        QCOMPARE(region.pixel(0, 0), qRgb(220, 0, 0));
        QCOMPARE(region.pixel(region.width() - 1, region.height() - 1), qRgb(220, 0, 0));
        QVERIFY(!surface->isVisible()); // gone once the region is taken
    }

    // Dragged up and to the left, and past the screen's edge: the same rectangle, cut to it.
    void aDragBackwardsAndPastTheEdge() {
        ScreenCaptureOverlay overlay({redBlockScreen(1)});
        QSignalSpy selected(&overlay, &ScreenCaptureOverlay::selected);
        overlay.show();
        drag(overlay.surfaces().first(), QPoint(399, 299), QPoint(350, 280));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<QImage>().size(), QSize(50, 20));
    }

    void aClickSelectsNothingAndEscapeCancels() {
        ScreenCaptureOverlay overlay(
            {redBlockScreen(1), {redBlockScreen(1).picture, QRect(400, 0, 400, 300)}});
        QSignalSpy selected(&overlay, &ScreenCaptureOverlay::selected);
        QSignalSpy cancelled(&overlay, &ScreenCaptureOverlay::cancelled);
        overlay.show();
        QCOMPARE(overlay.surfaces().size(), qsizetype(2));
        QCOMPARE(overlay.surfaces().at(1)->geometry(), QRect(400, 0, 400, 300));
        drag(overlay.surfaces().first(), QPoint(10, 10), QPoint(11, 12));
        QCOMPARE(selected.size(), 0);
        QVERIFY(overlay.surfaces().first()->isVisible());
        QTest::keyClick(overlay.surfaces().at(1), Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!overlay.surfaces().first()->isVisible() && !overlay.surfaces().at(1)->isVisible());
        // Reported once: a later key or drag on a hidden surface reports nothing more.
        QTest::keyClick(overlay.surfaces().first(), Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
    }

    void theWindowStepsAsideAndComesBackWithTheRegion() {
        auto grabber = std::make_shared<GivenScreenGrabber>(
            ScreenGrab{ScreenGrab::Kind::Screens, {redBlockScreen(2)}, {}, {}});
        m_context.platform.setScreenGrabber(grabber);
        QWidget window;
        window.show();
        QObject context;
        std::optional<std::optional<QByteArray>> result;
        ScreenCaptureFlow* flow = ScreenCaptureFlow::start(
            m_context.platform, &window, &context, [&](std::optional<QByteArray> png) { result = png; });
        QSignalSpy overlayShown(flow, &ScreenCaptureFlow::overlayShown);
        QCOMPARE(m_windows->calls, QStringList{u"hide"_s});
        QVERIFY(!window.isVisible());
        QTRY_COMPARE(overlayShown.size(), 1);
        QCOMPARE(grabber->asked, 1);
        drag(flow->overlay()->surfaces().first(), QPoint(100, 50), QPoint(139, 69));
        QTRY_VERIFY(result.has_value());
        QCOMPARE(m_windows->calls, (QStringList{u"hide"_s, u"show"_s}));
        QVERIFY(window.isVisible());
        QVERIFY(result->has_value());
        const QImage png = QImage::fromData(**result, "PNG");
        QCOMPARE(png.size(), QSize(80, 40));
        QCOMPARE(png.pixel(5, 5), qRgb(220, 0, 0));
    }

    void whereNoWayWorksANoticeSaysSo_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("notice");
        QTest::newRow("unavailable") << int(ScreenGrab::Kind::Unavailable) << true;
        QTest::newRow("cancelled in the portal") << int(ScreenGrab::Kind::Cancelled) << false;
    }
    void whereNoWayWorksANoticeSaysSo() {
        QFETCH(int, kind);
        QFETCH(bool, notice);
        ScreenGrab answer;
        answer.kind = ScreenGrab::Kind(kind);
        answer.reason = u"no screen here"_s;
        m_context.platform.setScreenGrabber(std::make_shared<GivenScreenGrabber>(answer));
        QWidget window;
        Notices::instance().setHost(&window);
        window.show();
        QObject context;
        std::optional<std::optional<QByteArray>> result;
        ScreenCaptureFlow::start(m_context.platform, &window, &context,
                                 [&](std::optional<QByteArray> png) { result = png; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(!result->has_value());
        QVERIFY(window.isVisible());
        QCOMPARE(Notices::instance().currentNotice() != nullptr, notice);
        if (notice)
            QCOMPARE(Notices::instance().currentNotice()->message,
                     u"گرفتن تصویر از صفحه در این سیستم ممکن نیست"_s);
        Notices::instance().clear();
        Notices::instance().setHost(nullptr);
    }

    // The portal's own selection gives the region: it goes on as it is.
    void aRegionFromThePortalGoesOnWhole() {
        ScreenGrab answer;
        answer.kind = ScreenGrab::Kind::Region;
        answer.region = redBlockScreen(1).picture.copy(100, 50, 40, 20);
        m_context.platform.setScreenGrabber(std::make_shared<GivenScreenGrabber>(answer));
        QWidget window;
        QObject context;
        std::optional<std::optional<QByteArray>> result;
        ScreenCaptureFlow::start(m_context.platform, &window, &context,
                                 [&](std::optional<QByteArray> png) { result = png; });
        QTRY_VERIFY(result.has_value() && result->has_value());
        QCOMPARE(QImage::fromData(**result, "PNG").size(), QSize(40, 20));
    }

    // A flow whose context goes while the screens are taken reports to nobody, and the
    // window comes back all the same.
    void aFlowGoneWithItsContextReportsNothing() {
        m_context.platform.setScreenGrabber(std::make_shared<GivenScreenGrabber>(
            ScreenGrab{ScreenGrab::Kind::Screens, {redBlockScreen(1)}, {}, {}}));
        QWidget window;
        window.show();
        bool reported = false;
        auto context = std::make_unique<QObject>();
        QPointer<ScreenCaptureFlow> flow = ScreenCaptureFlow::start(
            m_context.platform, &window, context.get(), [&](std::optional<QByteArray>) { reported = true; });
        QTRY_VERIFY(flow && flow->overlay());
        context.reset();
        QVERIFY(flow.isNull());
        QVERIFY(window.isVisible());
        QTest::qWait(100);
        QVERIFY(!reported);
    }

private:
    std::shared_ptr<RecordingWindowManager> m_windows;
    TestContext m_context;
};

SCANVO_TEST_MAIN(TestScreenCaptureOverlay)
#include "tst_screen_capture_overlay.moc"
