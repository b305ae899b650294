#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notice_view.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/timer_source.h"

#include "support/test_main.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace scanvo;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
Notice notice(const QString& message, std::chrono::milliseconds duration = 2s) {
    Notice n;
    n.message = message;
    n.duration = duration;
    n.slide = 0ms;
    return n;
}
} // namespace

class TestNotices : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ManualTimerSource> m_time;
    Notices& notices() { return Notices::instance(); }
    QString onScreen() {
        NoticeView* view = notices().currentView();
        return view ? view->message() : QString();
    }

private slots:
    void init() {
        m_time = std::make_unique<ManualTimerSource>();
        notices().clear();
        notices().setTimerSource(m_time.get());
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 600);
        notices().setHost(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        notices().clear();
        notices().setTimerSource(nullptr);
        m_window.reset();
        m_time.reset();
    }

    void oneAtATimeInOrder() {
        const NoticeHandle first = notices().show(notice(u"متن کپی شد"_s, 2s));
        const NoticeHandle second = notices().show(notice(u"خطا در حذف"_s, 3s));
        QCOMPARE(notices().current(), first);
        QVERIFY(notices().isWaiting(second));
        QCOMPARE(onScreen(), u"متن کپی شد"_s);

        m_time->advance(1999ms);
        QCOMPARE(notices().current(), first);
        m_time->advance(1ms);
        QCOMPARE(notices().current(), second);
        QCOMPARE(onScreen(), u"خطا در حذف"_s);
        // The second one's time starts when it is shown, not when it was asked for.
        m_time->advance(2999ms);
        QCOMPARE(notices().current(), second);
        m_time->advance(1ms);
        QCOMPARE(notices().current(), NoticeHandle(0));
        QCOMPARE(notices().currentView(), nullptr);
    }

    void hideByHandleWhereverItIs_data() {
        QTest::addColumn<int>("hidden");       // which of the three is hidden
        QTest::addColumn<QStringList>("seen"); // what is on screen after it, one per time-out
        QTest::newRow("on screen") << 0 << QStringList{u"دوم"_s, u"سوم"_s};
        QTest::newRow("waiting") << 1 << QStringList{u"اول"_s, u"سوم"_s};
        QTest::newRow("last waiting") << 2 << QStringList{u"اول"_s, u"دوم"_s};
    }
    void hideByHandleWhereverItIs() {
        QFETCH(int, hidden);
        QFETCH(QStringList, seen);
        const QList<NoticeHandle> handles{notices().show(notice(u"اول"_s)), notices().show(notice(u"دوم"_s)),
                                          notices().show(notice(u"سوم"_s))};
        QVERIFY(notices().hide(handles.at(hidden)));
        QVERIFY(!notices().hide(handles.at(hidden))); // gone already
        QStringList shown{onScreen()};
        m_time->advance(2s);
        shown << onScreen();
        m_time->advance(2s);
        QCOMPARE(shown, seen);
        QCOMPARE(notices().current(), NoticeHandle(0));
    }

    void hideCurrentShowsTheNextAtOnce() {
        notices().show(notice(u"در حال ترجمه..."_s, Notice::untilHidden));
        notices().show(notice(u"خطا در ارتباط با سرور"_s));
        notices().hideCurrent();
        QCOMPARE(onScreen(), u"خطا در ارتباط با سرور"_s);
        notices().hideCurrent();
        QCOMPARE(notices().currentView(), nullptr);
        notices().hideCurrent(); // nothing on screen: nothing happens
    }

    void aVeryLongNoticeStaysUntilHidden_data() {
        QTest::addColumn<qint64>("days");
        QTest::newRow("365 days") << qint64(365);
        QTest::newRow("30 days, past what a timer can count") << qint64(30);
    }
    void aVeryLongNoticeStaysUntilHidden() {
        QFETCH(qint64, days);
        const NoticeHandle h = notices().show(notice(u"در حال ترجمه..."_s, std::chrono::hours(24 * days)));
        const NoticeHandle next = notices().show(notice(u"بعدی"_s));
        m_time->advance(std::chrono::hours(24 * 400));
        QCOMPARE(notices().current(), h);
        QVERIFY(notices().hide(h));
        QCOMPARE(notices().current(), next);
    }

    void drawnWithItsOwnLookFloatingAtTheBottom() {
        Notice n = notice(u"برای خروج دوباره دکمه بازگشت را فشار دهید"_s);
        n.title = u"خروج"_s;
        n.icon = u"error"_s;
        n.background = Notice::errorColour();
        notices().show(n);
        NoticeView* view = notices().currentView();
        QVERIFY(view);
        QCOMPARE(view->title(), u"خروج"_s);
        QVERIFY(view->findChild<QLabel*>(u"noticeTitle"_s)->font().bold());
        const QPixmap icon = view->findChild<QLabel*>(u"noticeIcon"_s)->pixmap();
        QVERIFY(!icon.isNull());
        const QRect g = view->geometry();
        QVERIFY(g.bottom() < m_window->height() && g.bottom() > m_window->height() - 40);
        QVERIFY(g.left() > 0 && g.right() < m_window->width() - 1);
        const QImage drawn = view->grab().toImage();
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 3), Notice::errorColour());

        // Follows its host's size.
        m_window->resize(300, 500);
        QTRY_COMPARE(view->geometry().bottom() > 460, true);
        QVERIFY(view->geometry().right() < 300);
    }

    void staysAboveRoutesPushedAfterIt() {
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new Navigator;
        layout->addWidget(navigator);
        navigator->push(new QWidget);
        notices().show(notice(u"بالا"_s));
        navigator->showDialog(new QLabel(u"پنجره"_s), {false});
        navigator->push(new QWidget);
        NoticeView* view = notices().currentView();
        const QPoint centre = view->mapTo(m_window.get(), view->rect().center());
        QWidget* hit = m_window->childAt(centre);
        QVERIFY(hit == view || view->isAncestorOf(hit));
    }

    void withoutAWindowTheQueueStillRuns() {
        notices().setHost(nullptr);
        m_window->hide();
        const NoticeHandle a = notices().show(notice(u"الف"_s));
        notices().show(notice(u"ب"_s));
        QCOMPARE(notices().current(), a);
        QCOMPARE(notices().currentView(), nullptr);
        m_time->advance(2s);
        QVERIFY(notices().current() != a);
    }

    void theOneSlidingOutGoesWhenTheNextComesIn() {
        Notice sliding = notice(u"اول"_s);
        sliding.slide = 10s; // still sliding when the next one comes
        notices().show(sliding);
        QPointer<NoticeView> first = notices().currentView();
        notices().hideCurrent();
        QVERIFY(first); // sliding out, nothing else on screen
        const NoticeHandle second = notices().show(notice(u"دوم"_s));
        QCOMPARE(notices().current(), second);
        QCOMPARE(onScreen(), u"دوم"_s);
        QTRY_VERIFY(first.isNull()); // never two drawn over each other
        m_time->advance(2s);
        QCOMPARE(notices().current(), NoticeHandle(0));
    }

    void realTimersRunOutToo() {
        notices().setTimerSource(nullptr);
        notices().show(notice(u"کوتاه"_s, 10ms));
        QVERIFY(notices().current() != 0);
        QTRY_COMPARE(notices().current(), NoticeHandle(0));
    }
};

SCANVO_TEST_MAIN(TestNotices)
#include "tst_notices.moc"
