// The promotion box on a hand-driven clock: the 5-second rotation, swipes that restart it,
// the cross-fade, what a click opens, and an empty list that shows nothing.

#include "ui/promotions/rotating_ad_box.h"
#include "ui/toolkit/scale_down_label.h"
#include "ui/toolkit/timer_source.h"

#include "support/test_main.h"
#include "ui/services/services_test_support.h"

#include <QGraphicsOpacityEffect>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QList<QMap<QString, QString>> ads(int count) {
    QList<QMap<QString, QString>> list;
    for (int i = 0; i < count; ++i)
        list.append({{u"title"_s, u"عنوان %1"_s.arg(i)},
                     {u"subtitle"_s, u"زیرعنوان"_s},
                     {u"url"_s, u"https://example.org/ad%1"_s.arg(i)},
                     {u"image"_s, u""_s}});
    return list;
}

// A horizontal swipe of `dx` pixels across the box, in small steps 16 ms apart, let go
// `pauseMs` after the last step.
void swipe(QWidget* box, int dx, int pauseMs = 16) {
    const QPoint start = box->rect().center() - QPoint(dx / 2, 0);
    QTest::mousePress(box, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, start + QPoint(dx * i / 8, 0),
                         box->mapToGlobal(start + QPoint(dx * i / 8, 0)), Qt::NoButton, Qt::LeftButton, {});
        move.setTimestamp(quint64(1000 + 16 * i));
        QApplication::sendEvent(box, &move);
    }
    const QPoint end = start + QPoint(dx, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, end, box->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        {});
    release.setTimestamp(quint64(1000 + 16 * 8 + pauseMs));
    QApplication::sendEvent(box, &release);
}

struct Box {
    explicit Box(int count)
        : launches(recordLaunches(platform))
        , box(platform, ads(count), &timers) {
        box.resize(360, 82);
        box.show();
    }
    PlatformServices platform;
    std::shared_ptr<RecordingUrlLauncher> launches;
    ManualTimerSource timers;
    RotatingAdBox box;
};

} // namespace

class TestRotatingAdBox : public QObject {
    Q_OBJECT
private slots:
    void rotatesEveryFiveSeconds() {
        Box b(3);
        QCOMPARE(b.box.currentIndex(), 0);
        b.timers.advance(4999ms);
        QCOMPARE(b.box.currentIndex(), 0);
        b.timers.advance(1ms);
        QCOMPARE(b.box.currentIndex(), 1); // 5 s
        b.timers.advance(5s);
        QCOMPARE(b.box.currentIndex(), 2); // 10 s
        b.timers.advance(5s);
        QCOMPARE(b.box.currentIndex(), 0); // 15 s: the first again
        QCOMPARE(b.timers.pendingCount(), 1);
    }

    void aSwipeStepsAtOnceAndRestartsTheFiveSeconds() {
        Box b(3);
        b.timers.advance(5s); // a step: the second promotion
        b.timers.advance(3s);
        swipe(&b.box, -120); // leftwards: the next one, at once
        QCOMPARE(b.box.currentIndex(), 2);
        b.timers.advance(2s); // where the old timer would have stepped
        QCOMPARE(b.box.currentIndex(), 2);
        b.timers.advance(3s); // 5 s after the swipe
        QCOMPARE(b.box.currentIndex(), 0);
        QCOMPARE(b.timers.pendingCount(), 1);
    }

    void aRightwardSwipeOnTheFirstShowsTheLast() {
        Box b(3);
        swipe(&b.box, 120);
        QCOMPARE(b.box.currentIndex(), 2);
    }

    // A swipe that stops before it lets go has no speed at the release: no step.
    void aSwipeThatPausesBeforeReleaseStepsNothing_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("index");
        QTest::newRow("leftwards, let go at once") << -120 << 16 << 1;
        QTest::newRow("leftwards, paused") << -120 << 400 << 0;
        QTest::newRow("rightwards, let go at once") << 120 << 16 << 2;
        QTest::newRow("rightwards, paused") << 120 << 400 << 0;
    }
    void aSwipeThatPausesBeforeReleaseStepsNothing() {
        QFETCH(int, dx);
        QFETCH(int, pauseMs);
        QFETCH(int, index);
        Box b(3);
        swipe(&b.box, dx, pauseMs);
        QCOMPARE(b.box.currentIndex(), index);
    }

    void aDragWithoutHorizontalSpeedDoesNothing() {
        Box b(3);
        // Out and back: the last movement is vertical only.
        QTest::mousePress(&b.box, Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseMove(&b.box, QPoint(140, 40));
        QTest::mouseMove(&b.box, QPoint(140, 60));
        QTest::mouseRelease(&b.box, Qt::LeftButton, {}, QPoint(140, 60));
        QCOMPARE(b.box.currentIndex(), 0);
    }

    void theNewCardFadesInOverHalfASecond() {
        Box b(2);
        QWidget* first = b.box.currentCard();
        b.timers.advance(5s);
        QWidget* second = b.box.currentCard();
        QVERIFY(second != first);
        QVERIFY(b.box.isFading());
        QVERIFY(first->isVisible()); // still fading out
        QTRY_VERIFY(!b.box.isFading());
        QVERIFY(!first->isVisible());
        QCOMPARE(static_cast<QGraphicsOpacityEffect*>(second->graphicsEffect())->opacity(), 1.0);
    }

    void oneEntryTicksWithoutChange() {
        Box b(1);
        QWidget* card = b.box.currentCard();
        b.timers.advance(15s);
        QCOMPARE(b.box.currentIndex(), 0);
        QCOMPARE(b.box.currentCard(), card);
        QVERIFY(!b.box.isFading());
        QVERIFY(b.box.isTimerRunning());
    }

    void anEmptyListShowsNothingAndStartsNoTimer() {
        Box b(0);
        const auto& launches = b.launches;
        QCOMPARE(b.box.sizeHint(), QSize(0, 0));
        QVERIFY(!b.box.currentCard());
        QVERIFY(!b.box.isTimerRunning());
        QCOMPARE(b.timers.pendingCount(), 0);
        QTest::mouseClick(&b.box, Qt::LeftButton);
        swipe(&b.box, -120);
        QCOMPARE(b.box.currentIndex(), 0);
        QVERIFY(launches->launches.isEmpty());
    }

    void disposingStopsTheTicks() {
        ManualTimerSource timers;
        PlatformServices platform;
        auto* box = new RotatingAdBox(platform, ads(3), &timers);
        QCOMPARE(timers.pendingCount(), 1);
        delete box;
        QCOMPARE(timers.pendingCount(), 0);
        timers.advance(10s); // nothing left to reach
    }

    void aClickOpensTheShownPromotion() {
        Box b(3);
        const auto& launches = b.launches;
        b.timers.advance(5s);
        QTest::mouseClick(&b.box, Qt::LeftButton, {}, QPoint(50, 40));
        QCOMPARE(launches->launches.size(), 1);
        QCOMPARE(launches->launches.first().url, QUrl(u"https://example.org/ad1"_s));
        QCOMPARE(launches->launches.first().mode, LaunchMode::InAppBrowserView);
        // A swipe is no click.
        swipe(&b.box, -120);
        QCOMPARE(launches->launches.size(), 1);
    }

    void aLongTitleIsScaledDownNeverUp() {
        QList<QMap<QString, QString>> list = ads(1);
        list[0][u"title"_s] = QString(u"تبدیل "_s).repeated(30);
        ManualTimerSource timers;
        PlatformServices platform;
        RotatingAdBox box(platform, list, &timers);
        box.resize(360, 82);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* title = box.currentCard()->findChild<ScaleDownLabel*>(u"adTitle"_s);
        auto* subtitle = box.currentCard()->findChild<ScaleDownLabel*>(u"adSubtitle"_s);
        QVERIFY(title->scale() < 1.0);
        QCOMPARE(subtitle->scale(), 1.0);
    }
};

SCANVO_TEST_MAIN(TestRotatingAdBox)
#include "tst_rotating_ad_box.moc"
