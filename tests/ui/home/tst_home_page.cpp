// The home page: the cooldown on a hand-driven clock, the countdown that redraws nothing but
// the overlay, the first-use help, the headings that switch to the services tab, what each
// tap opens, and pictures dropped or pasted.

#include "core/capture/upload_conversion_run.h"
#include "platform/diagnostics.h"
#include "platform/window_manager.h"
#include "support/given_screen_grabber.h"
#include "ui/capture/capture_requests.h"
#include "ui/capture/crop_page.h"
#include "ui/capture/pdf_page_chooser.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/home/home_page_cooldown_overlay.h"
#include "ui/home/home_page_pick_card.h"
#include "ui/home/home_page_strip_button.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/promotions/rotating_ad_box.h"
#include "ui/services/category_row.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/global_route_observer.h"
#include "ui/toolkit/notices.h"

#include "home_test_support.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QJsonObject sampleData(const QString& url = u"https://example.org/x"_s) {
    QJsonArray converts;
    for (int i = 0; i < 5; ++i)
        converts.append(entry(u"تبدیل %1"_s.arg(i), url, i == 0 ? QJsonValue(true) : QJsonValue(false)));
    QJsonArray services;
    for (int i = 0; i < 12; ++i)
        services.append(entry(u"ابزار %1"_s.arg(i), url));
    QJsonArray slider;
    for (int i = 0; i < 3; ++i)
        slider.append(QJsonObject{{u"title"_s, u"آگهی %1"_s.arg(i)}, {u"url"_s, url}, {u"image"_s, u""_s}});
    return {{u"Converts"_s, converts}, {u"Services"_s, services}, {u"Slider"_s, slider}};
}

QList<HomePageStripButton*> buttonsOf(QWidget* home, const QString& strip) {
    auto* area = home->findChild<QScrollArea*>(strip);
    return area ? area->widget()->findChildren<HomePageStripButton*>() : QList<HomePageStripButton*>();
}

// A file in the test's folder with the given bytes.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Hides and shows the window as the capture flow asks.
class ShowingWindowManager : public WindowManager {
public:
    void apply(QWidget*, const WindowOptions&) override {}
    void showAndFocus(QWidget* window) override {
        window->show();
        window->activateWindow();
    }
    void hide(QWidget* window) override { window->hide(); }
};

// A screen grabber whose system selection gives a 200 × 100 region, and the window manager
// the capture flow hides and shows the window with.
std::shared_ptr<GivenScreenGrabber> regionGrabber(PlatformServices& platform) {
    ScreenGrab answer;
    answer.kind = ScreenGrab::Kind::Region;
    answer.region = QImage(200, 100, QImage::Format_RGB32);
    answer.region.fill(Qt::white);
    auto grabber = std::make_shared<GivenScreenGrabber>(answer);
    platform.setScreenGrabber(grabber);
    platform.setWindowManager(std::make_shared<ShowingWindowManager>());
    return grabber;
}

CropPage* cropPageOn(Navigator& navigator) {
    QWidget* top = navigator.top();
    return qobject_cast<CropPage*>(top) ? qobject_cast<CropPage*>(top) : top->findChild<CropPage*>();
}

// A few turns of the event loop: what a zero timer or a queued call would do has been done.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool dropOn(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qApp->setLayoutDirection(Qt::RightToLeft); }
    void cleanup() {
        ControllerRegistry::instance().clear();
        setDiagnosticSink({});
        CaptureRequests::instance().takePendingCapture();
    }

    void cooldown_data() {
        QTest::addColumn<std::optional<QString>>("stored"); // ms before now, or a text
        QTest::addColumn<std::optional<QString>>("delay");
        QTest::addColumn<int>("shown"); // 0: no overlay
        QTest::addColumn<bool>("convertedBefore");
        using T = std::optional<QString>;
        QTest::newRow("nothing stored") << T() << T(u"60"_s) << 0 << false;
        QTest::newRow("20.9 s ago") << T(u"20900"_s) << T(u"60"_s) << 40 << true;
        QTest::newRow("61 s ago") << T(u"61000"_s) << T(u"60"_s) << 0 << true;
        QTest::newRow("29.5 s ahead") << T(u"-29500"_s) << T(u"60"_s) << 89 << true;
        QTest::newRow("a day ahead: capped") << T(u"-86400000"_s) << T(u"60"_s) << 120 << true;
        QTest::newRow("delay absent") << T(u"1000"_s) << T() << 0 << true;
        QTest::newRow("stored text not an integer") << T(u"soon"_s) << T(u"60"_s) << 0 << false;
    }
    void cooldown() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, delay);
        QFETCH(int, shown);
        QFETCH(bool, convertedBefore);
        HomeFixture f(sampleData());
        if (stored) {
            bool isNumber = false;
            const qint64 before = stored->toLongLong(&isNumber);
            QVERIFY(f.env.storage->write(keys::secure::LastConversionTime,
                                         isNumber ? QString::number(f.now - before) : *stored));
        }
        if (delay)
            f.app().session().set(keys::session::ConvertDelay, *delay);
        f.open();
        HomePage* home = f.home();
        // The check runs without being waited for: the page starts enabled.
        QVERIFY(!home->isCooldownActive());
        QTRY_VERIFY(f.app().globals().hasConvertedBefore.has_value());
        QCOMPARE(*f.app().globals().hasConvertedBefore, convertedBefore);
        QVERIFY(routeObserver().isSubscribed(home));
        QCOMPARE(home->isCooldownActive(), shown > 0);
        QCOMPARE(home->overlay()->isVisible(), shown > 0);
        if (shown > 0) {
            QCOMPARE(home->remainingSeconds(), shown);
            QCOMPARE(home->overlay()->countdownText(), u"تا تبدیل بعدی %1 ثانیه صبر کنید"_s.arg(shown));
            QVERIFY(home->pickCard()->graphicsEffect());
        }
    }

    // A conversion on a screen over the page (as the sheet and the result screen are): when
    // that screen goes, the page shows the time left at once, and only one countdown runs.
    void comingBackAfterAConversionShowsTheTimeLeft() {
        HomeFixture f(sampleData());
        f.app().session().set(keys::session::ConvertDelay, u"30"_s);
        f.open();
        // The root's route observer watches this navigator, as the application's root does.
        f.menu->navigator.addObserver(&routeObserver());
        auto unwatch = qScopeGuard([&] { f.menu->navigator.removeObserver(&routeObserver()); });
        HomePage* home = f.home();
        settle();
        QVERIFY(!home->isCooldownActive());
        f.menu->navigator.push(new QWidget); // the result screen
        f.storeLastConversion(0);            // written by the conversion
        f.now += 4000;                       // the user reads the text for a while
        QVERIFY(f.menu->navigator.pop());
        QTRY_VERIFY(home->isCooldownActive());
        QCOMPARE(home->remainingSeconds(), 26);
        QCOMPARE(home->overlay()->countdownText(), u"تا تبدیل بعدی 26 ثانیه صبر کنید"_s);
        QVERIFY(home->overlay()->isVisible());
        const int pending = f.timers.pendingCount();

        // Uncovered again while it counts: the countdown starts over from the new time left.
        f.menu->navigator.push(new QWidget);
        f.now += 6000;
        QVERIFY(f.menu->navigator.pop());
        QTRY_COMPARE(home->remainingSeconds(), 20);
        QCOMPARE(f.timers.pendingCount(), pending);
        f.timers.advance(1s);
        QCOMPARE(home->remainingSeconds(), 19);
    }

    void theCountdownRunsDownToOneAndThenTheOverlayGoes() {
        HomeFixture f(sampleData());
        f.storeLastConversion(20900);
        f.app().session().set(keys::session::ConvertDelay, u"60"_s);
        f.open();
        HomePage* home = f.home();
        QTRY_VERIFY(home->isCooldownActive());
        QStringList seen{home->overlay()->countdownText()};
        connect(home, &HomePage::cooldownChanged, this, [&] {
            if (home->isCooldownActive())
                seen << home->overlay()->countdownText();
        });
        for (int tick = 1; tick < 40; ++tick)
            f.timers.advance(1s);
        QVERIFY(home->isCooldownActive());
        QCOMPARE(seen.size(), 40);
        QCOMPARE(seen.first(), u"تا تبدیل بعدی 40 ثانیه صبر کنید"_s);
        QCOMPARE(seen.last(), u"تا تبدیل بعدی 1 ثانیه صبر کنید"_s);
        f.timers.advance(1s); // the 40th tick: gone, 0 never shown
        QVERIFY(!home->isCooldownActive());
        QVERIFY(!home->overlay()->isVisible());
        QVERIFY(!home->pickCard()->graphicsEffect());
        QCOMPARE(seen.size(), 40);
        // The countdown timer has stopped; only the promotions' timer is left.
        QCOMPARE(f.timers.pendingCount(), 1);
    }

    void theCountdownRedrawsNeitherPromotionsNorStrips() {
        HomeFixture f(sampleData());
        f.storeLastConversion(0);
        f.app().session().set(keys::session::ConvertDelay, u"30"_s);
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        QTRY_VERIFY(home->isCooldownActive());
        RotatingAdBox* box = home->adBox();
        QWidget* card = box->currentCard();
        auto* strip = home->findChild<QScrollArea*>(u"servicesStrip"_s);
        QVERIFY(strip->horizontalScrollBar()->maximum() > 0);
        strip->horizontalScrollBar()->setValue(120);
        QWidget* firstButton = buttonsOf(home, u"servicesStrip"_s).first();

        f.timers.advance(7s); // seven ticks of the countdown, one step of the promotions
        QCOMPARE(home->remainingSeconds(), 23);
        QCOMPARE(home->adBox(), box);
        QCOMPARE(box->currentIndex(), 1);
        QVERIFY(box->currentCard() != card);
        QCOMPARE(strip->horizontalScrollBar()->value(), 120);
        QCOMPARE(buttonsOf(home, u"servicesStrip"_s).first(), firstButton);
        f.timers.advance(3s); // the promotions' next step comes 5 s after the last
        QCOMPARE(box->currentIndex(), 2);
    }

    void underTheOverlayThePickCardDoesNothingAndTheLinkOpens() {
        HomeFixture f(sampleData());
        f.app().globals().waitText = u"تا پایان زمان انتظار"_s;
        f.app().globals().waitLinkText = u"رفتن به سایت"_s;
        f.app().globals().waitLinkUrl = u"https://example.org/wait"_s;
        f.storeLastConversion(1000);
        f.app().session().set(keys::session::ConvertDelay, u"60"_s);
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        QTRY_VERIFY(home->overlay()->isVisible());
        // One overlay over both cards.
        QCOMPARE(home->overlay()->geometry(),
                 home->pickCard()->geometry().united(home->captureCard()->geometry()));
        QVERIFY(home->captureCard()->graphicsEffect());
        QCOMPARE(home->overlay()->findChild<QLabel*>(u"waitText"_s)->text(), u"تا پایان زمان انتظار"_s);
        // A click on the card lands on the overlay; Enter on the focused card does nothing either.
        QTest::mouseClick(home->overlay(), Qt::LeftButton, {}, QPoint(10, 10));
        home->pickCard()->click();
        home->captureCard()->click();
        QCOMPARE(f.picker->opened, 0);
        QVERIFY(!home->isFlowRunning());
        QVERIFY(f.launches->launches.isEmpty());
        QTest::mouseClick(home->overlay()->link(), Qt::LeftButton);
        QCOMPARE(f.launches->launches.size(), 1);
        QCOMPARE(f.launches->launches.first().url, QUrl(u"https://example.org/wait"_s));
    }

    void whatEachTapOpens_data() {
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        for (const QString& tapped : {u"strip button"_s, u"services row"_s, u"promotion"_s, u"wait link"_s}) {
            QTest::addRow("%s, https", qPrintable(tapped))
                << tapped << u"https://example.org/a?b=1"_s << true;
            QTest::addRow("%s, http", qPrintable(tapped)) << tapped << u"http://example.org/c"_s << true;
            QTest::addRow("%s, file", qPrintable(tapped)) << tapped << u"file:///etc/hosts"_s << false;
            QTest::addRow("%s, no scheme", qPrintable(tapped)) << tapped << u"example.org"_s << false;
        }
    }
    void whatEachTapOpens() {
        QFETCH(QString, tapped);
        QFETCH(QString, url);
        QFETCH(bool, opened);
        HomeFixture f(sampleData(url));
        f.app().globals().waitLinkText = u"رفتن به سایت"_s;
        f.app().globals().waitLinkUrl = url;
        if (tapped == u"wait link"_s) {
            f.storeLastConversion(0);
            f.app().session().set(keys::session::ConvertDelay, u"60"_s);
        }
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        if (tapped == u"strip button"_s) {
            QTest::mouseClick(buttonsOf(home, u"convertsStrip1"_s).first(), Qt::LeftButton);
        } else if (tapped == u"promotion"_s) {
            QTest::mouseClick(home->adBox(), Qt::LeftButton, {}, QPoint(30, 30));
        } else if (tapped == u"wait link"_s) {
            QTRY_VERIFY(home->overlay()->isVisible());
            QTest::mouseClick(home->overlay()->link(), Qt::LeftButton);
        } else {
            f.menu->controller->changePage(1);
            auto* services = f.menu->page<ServicesPage>(1);
            QTRY_VERIFY(services->isVisible());
            QTest::mouseClick(services->findChildren<CategoryRow*>().first(), Qt::LeftButton);
        }
        QCOMPARE(f.launches->launches.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(f.launches->launches.first().url, QUrl(url));
            QCOMPARE(f.launches->launches.first().mode, LaunchMode::InAppBrowserView);
        }
    }

    void enterOnAFocusedCardActivatesIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void enterOnAFocusedCardActivatesIt() {
        QFETCH(int, key);
        HomeFixture f(sampleData());
        f.open();
        f.menu->navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.menu->navigator));
        HomePage* home = f.home();
        HomePageStripButton* strip = buttonsOf(home, u"convertsStrip1"_s).first();
        strip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(strip, Qt::Key(key));
        QTRY_COMPARE(f.launches->launches.size(), 1);
        home->pickCard()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(home->pickCard(), Qt::Key(key));
        QTRY_COMPARE(f.picker->opened, 1);
    }

    void stripsAndPromotions() {
        HomeFixture f(sampleData());
        f.open();
        HomePage* home = f.home();
        const QList<HomePageStripButton*> first = buttonsOf(home, u"convertsStrip1"_s);
        QCOMPARE(first.size(), 3);
        QCOMPARE(buttonsOf(home, u"convertsStrip2"_s).size(), 2);
        QCOMPARE(buttonsOf(home, u"servicesStrip"_s).size(), 12);
        for (const QString& strip : {u"convertsStrip1"_s, u"convertsStrip2"_s, u"servicesStrip"_s})
            QCOMPARE(home->findChild<QScrollArea*>(strip)->height(), 95);
        // The free badge only on the free entry.
        QVERIFY(first.at(0)->findChild<QLabel*>(u"freeBadge"_s));
        QVERIFY(!first.at(1)->findChild<QLabel*>(u"freeBadge"_s));
        QCOMPARE(home->adBox()->sizeHint().height() > 0, true);
    }

    void brokenListsShowWhatIsWellFormed() {
        HomeFixture f(QJsonObject{{u"Converts"_s, QJsonArray{u"x"_s, entry(u"یک"_s, u"https://e.org"_s), 3}},
                                  {u"Services"_s, QJsonObject{{u"label"_s, u"not a list"_s}}},
                                  {u"Slider"_s, QJsonArray{u"not an object"_s, QJsonValue::Null}}});
        f.open();
        HomePage* home = f.home();
        QCOMPARE(buttonsOf(home, u"convertsStrip1"_s).size(), 1);
        QCOMPARE(buttonsOf(home, u"convertsStrip2"_s).size(), 0);
        QCOMPARE(buttonsOf(home, u"servicesStrip"_s).size(), 0);
        QCOMPARE(home->findChild<QScrollArea*>(u"servicesStrip"_s)->height(), 95);
        // No promotion is well formed: the box shows nothing.
        QCOMPARE(home->adBox()->sizeHint(), QSize(0, 0));
        QVERIFY(!home->adBox()->isTimerRunning());
    }

    void theFirstUseHelpIsShownOnce() {
        HomeFixture f(sampleData(), false);
        f.app().globals().UsageHelpimageList = {f.env.server.origin().toString() + u"/help.png"_s};
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        QTRY_COMPARE(f.menu->navigator.depth(), 2);
        QVERIFY(f.menu->navigator.top()->findChild<ImageSliderDialog*>() ||
                qobject_cast<ImageSliderDialog*>(f.menu->navigator.top()));
        QCOMPARE(f.env.stored(keys::secure::FirstTime), u"false"_s);
        QCOMPARE(f.app().session().get<QString>(keys::session::FirstTime), u"false"_s);
        f.menu->navigator.pop();
        QTRY_COMPARE(f.menu->navigator.depth(), 1);

        // The next home page of this run shows no help.
        f.menu->controller->changePage(2);
        f.menu->controller->changePage(0);
        QTRY_VERIFY(f.home() && f.home()->isVisible());
        settle();
        QCOMPARE(f.menu->navigator.depth(), 1);

        // Nor after a restart: the startup fetch copies the stored "false" into the session.
        f.menu.reset();
        f.app().session().clear();
        f.app().session().set(keys::session::FirstTime, *f.env.storage->read(keys::secure::FirstTime));
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        QTRY_VERIFY(f.app().globals().hasConvertedBefore.has_value());
        QCOMPARE(f.menu->navigator.depth(), 1);
    }

    void aFailedWriteOfTheHelpFlagStillEndsTheHelpForThisRun() {
        struct RefusingStorage : SecureStorage {
            std::optional<QString> read(const QString&) override { return std::nullopt; }
            bool write(const QString&, const QString&) override { return false; }
        };
        HomeFixture f(sampleData(), false);
        f.env.platform().setSecureStorage(std::make_shared<RefusingStorage>());
        QStringList lines;
        setDiagnosticSink([&](const QString& line) { lines << line; });
        f.open();
        QCOMPARE(f.app().session().get<QString>(keys::session::FirstTime), u"false"_s);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(u"FirstTime"_s));
    }

    void convertsHeadingOnlySwitchesTheTab() {
        HomeFixture f(sampleData());
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        QTest::mouseClick(f.home()->findChild<QAbstractButton*>(u"convertsHeading"_s), Qt::LeftButton);
        QCOMPARE(f.menu->controller->selectedIndex(), 1);
        auto* services = f.menu->page<ServicesPage>(1);
        QVERIFY(services);
        settle();
        auto* destination = ControllerRegistry::instance().find<DestinationPageController>();
        QVERIFY(!destination->pageScrollController()->isAnimating());
        QCOMPARE(services->scrollView()->verticalScrollBar()->value(), 0);
    }

    void toolsHeadingScrollsTheServicesPageToItsToolsHeader_data() {
        QTest::addColumn<int>("visits");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("first visit") << 1 << false;
        QTest::newRow("second visit") << 2 << false;
        QTest::newRow("first visit, stacked pager") << 1 << true;
        QTest::newRow("second visit, stacked pager") << 2 << true;
    }
    void toolsHeadingScrollsTheServicesPageToItsToolsHeader() {
        QFETCH(int, visits);
        QFETCH(bool, stacked);
        QJsonObject data = sampleData();
        QJsonArray many;
        for (int i = 0; i < 25; ++i)
            many.append(entry(u"تبدیل %1"_s.arg(i), u"https://e.org"_s));
        data.insert(u"Converts"_s, many);
        HomeFixture f(data);
        f.open(stacked);
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        for (int visit = 1; visit < visits; ++visit) {
            f.menu->controller->changePage(1);
            QTRY_VERIFY(f.menu->page<ServicesPage>(1));
            f.menu->controller->changePage(0);
            QTRY_VERIFY(f.home() && f.home()->isVisible());
        }
        QTest::mouseClick(f.home()->findChild<QAbstractButton*>(u"toolsHeading"_s), Qt::LeftButton);
        QCOMPARE(f.menu->controller->selectedIndex(), 1);
        auto* services = f.menu->page<ServicesPage>(1);
        QVERIFY(services);
        QScrollBar* bar = services->scrollView()->verticalScrollBar();
        const int header = services->toolsHeader()->mapTo(services->scrollView()->widget(), QPoint()).y();
        QVERIFY(header > services->scrollView()->viewport()->height()); // out of view at first
        QTRY_COMPARE(bar->value(), qMin(header, bar->maximum()));
        // The header is in view now.
        const int inView = services->toolsHeader()->mapTo(services->scrollView()->viewport(), QPoint()).y();
        QVERIFY(inView >= 0 && inView < services->scrollView()->viewport()->height());
    }

    void aCancelledPickOrALeftCropPageEndsTheFlowSilently() {
        HomeFixture f(sampleData());
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        QTest::mouseClick(home->pickCard(), Qt::LeftButton);
        QCOMPARE(f.picker->opened, 1);
        QTRY_VERIFY(!home->isFlowRunning());
        QCOMPARE(f.menu->navigator.depth(), 1);

        const QString path = writeFile(f.env.dir, u"page.png"_s, pngBytes(QSize(120, 90)));
        f.picker->file = PickedFile{u"page.png"_s, path};
        QTest::mouseClick(home->pickCard(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CropPage*>(f.menu->navigator.top()) ||
                    f.menu->navigator.top()->findChild<CropPage*>());
        QVERIFY(home->isFlowRunning());
        QVERIFY(f.menu->navigator.back()); // leaving the crop page without confirming
        QTRY_VERIFY(!home->isFlowRunning());
        QCOMPARE(f.menu->navigator.depth(), 1);
    }

    // The crop page's choice reaches the cut: a 160 x 120 picture, red on its left half and
    // blue on its right, turned a quarter right and cut 5 % in from each edge (a first use)
    // is uploaded as 108 x 144 with red at the top.
    void theCropChoiceIsWhatIsCutAndUploaded() {
        HomeFixture f(sampleData());
        f.env.server.setDefaultAnswer(ScriptedAnswer::noAnswer());
        f.open();
        HomePage* home = f.home();
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 80; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "png");
        f.picker->file = PickedFile{u"halves.png"_s, writeFile(f.env.dir, u"halves.png"_s, bytes)};
        home->pickImage(u"Gallery"_s);
        CropPage* crop = nullptr;
        QTRY_VERIFY((crop = cropPageOn(f.menu->navigator)));
        crop->findChild<QAbstractButton*>(u"rotateRightButton"_s)->click();
        crop->findChild<QPushButton*>(u"startConversionButton"_s)->click();
        QTRY_VERIFY(f.env.server.requestCount() >= 1);
        QByteArray uploaded;
        for (const RecordedPart& part : f.env.server.lastRequest().parts)
            if (part.isFile)
                uploaded = part.value;
        const QImage cut = QImage::fromData(uploaded);
        QCOMPARE(cut.size(), QSize(108, 144));
        QCOMPARE(cut.pixel(54, 2), qRgb(255, 0, 0));
        QCOMPARE(cut.pixel(54, 141), qRgb(0, 0, 255));
        QVERIFY(home->isFlowRunning());
    }

    // A picked file that is gone by the time it is read: no crop page, a diagnostic line, and
    // the page free for the next pick.
    void aPickedFileThatCannotBeReadEndsTheFlow() {
        QStringList lines;
        setDiagnosticSink([&](const QString& line) { lines << line; });
        HomeFixture f(sampleData());
        f.open();
        HomePage* home = f.home();
        Notices::instance().clear();
        f.picker->file = PickedFile{u"gone.png"_s, f.env.dir.filePath(u"gone.png"_s)};
        home->pickImage(u"Gallery"_s);
        QVERIFY(home->isFlowRunning());
        QTRY_VERIFY(!home->isFlowRunning());
        settle();
        QCOMPARE(f.menu->navigator.depth(), 1);
        QCOMPARE(lines.filter(u"the picked file could not be read: "_s).size(), 1);
        QVERIFY(!Notices::instance().currentNotice());
        // The next pick runs.
        f.picker->file =
            PickedFile{u"page.png"_s, writeFile(f.env.dir, u"page.png"_s, pngBytes(QSize(40, 30)))};
        home->pickImage(u"Gallery"_s);
        QTRY_VERIFY(cropPageOn(f.menu->navigator));
    }

    void aPictureThatCannotBeCutOpensNoSheet() {
        HomeFixture f(sampleData());
        f.open();
        HomePage* home = f.home();
        // Bytes that pass for a picture's name but are none: the crop gives nothing.
        const QString path = writeFile(f.env.dir, u"broken.png"_s, QByteArray("not a picture"));
        f.picker->file = PickedFile{u"broken.png"_s, path};
        home->pickImage(u"Gallery"_s);
        CropPage* crop = nullptr;
        QTRY_VERIFY((crop = f.menu->navigator.top()->findChild<CropPage*>()) ||
                    (crop = qobject_cast<CropPage*>(f.menu->navigator.top())));
        crop->findChild<QPushButton*>(u"startConversionButton"_s)->click();
        QTRY_VERIFY(!home->isFlowRunning());
        QTRY_COMPARE(f.menu->navigator.depth(), 1);
        QCOMPARE(f.env.server.requestCount(), 0);
        // Said plainly.
        QVERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message,
                 u"این تصویر قابل استفاده نیست؛ لطفا تصویر دیگری انتخاب کنید."_s);
        Notices::instance().clear();
    }

    // A file over 200 MB (sparse: nothing is written) is not read, whichever way it comes.
    void aFileOverTheBoundIsRefusedWithItsNotice_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("picked") << u"pick"_s;
        QTest::newRow("dropped") << u"drop"_s;
        QTest::newRow("pasted") << u"paste"_s;
    }
    void aFileOverTheBoundIsRefusedWithItsNotice() {
        QFETCH(QString, how);
        HomeFixture f(sampleData());
        f.open();
        f.menu->navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.menu->navigator));
        HomePage* home = f.home();
        const QString path = writeFile(f.env.dir, u"huge.png"_s, pngBytes(QSize(8, 8)));
        QFile huge(path);
        QVERIFY(huge.resize((qint64(200) << 20) + 1));
        Notices::instance().clear();
        if (how == u"pick"_s) {
            f.picker->file = PickedFile{u"huge.png"_s, path};
            home->pickImage(u"Gallery"_s);
        } else if (how == u"drop"_s) {
            dropOn(home, {QUrl::fromLocalFile(path)});
        } else {
            auto* mime = new QMimeData;
            mime->setUrls({QUrl::fromLocalFile(path)});
            QGuiApplication::clipboard()->setMimeData(mime);
            QTest::keyClick(&f.menu->navigator, Qt::Key_V, Qt::ControlModifier);
        }
        QTRY_VERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message,
                 u"حجم فایل بیشتر از 200 مگابایت است؛ لطفا تصویر کوچک\u200cتری انتخاب کنید."_s);
        settle();
        QCOMPARE(f.menu->navigator.depth(), 1);
        QVERIFY(!home->isFlowRunning());
        Notices::instance().clear();
    }

    void dropsAndPastesReachTheCropPage_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("drop png") << u"drop"_s << u"scan.png"_s << true;
        QTest::newRow("drop JPEG upper case") << u"drop"_s << u"SCAN.JPEG"_s << true;
        QTest::newRow("drop text file") << u"drop"_s << u"notes.txt"_s << false;
        QTest::newRow("drop two files") << u"drop two"_s << u"scan.png"_s << false;
        QTest::newRow("drop a web address") << u"drop web"_s << u"scan.png"_s << false;
        QTest::newRow("paste picture") << u"paste"_s << u"clipboard.png"_s << true;
        QTest::newRow("paste copied file") << u"paste file"_s << u"scan.webp"_s << true;
        QTest::newRow("paste text") << u"paste text"_s << QString() << false;
    }
    void dropsAndPastesReachTheCropPage() {
        QFETCH(QString, how);
        QFETCH(QString, fileName);
        QFETCH(bool, reaches);
        HomeFixture f(sampleData());
        f.env.server.setDefaultAnswer(ScriptedAnswer::noAnswer());
        f.open();
        f.menu->navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.menu->navigator));
        HomePage* home = f.home();
        QByteArray bytes = pngBytes(QSize(160, 120));
        if (fileName.endsWith(u".webp"_s)) {
            QBuffer buffer(&bytes);
            bytes.clear();
            buffer.open(QIODevice::WriteOnly);
            QImage(160, 120, QImage::Format_RGB32).save(&buffer, "webp");
        }
        const QString path = writeFile(f.env.dir, fileName.isEmpty() ? u"x.png"_s : fileName, bytes);
        if (how == u"drop"_s) {
            QCOMPARE(dropOn(home, {QUrl::fromLocalFile(path)}), reaches);
        } else if (how == u"drop two"_s) {
            QVERIFY(!dropOn(home, {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
        } else if (how == u"drop web"_s) {
            QVERIFY(!dropOn(home, {QUrl(u"https://example.org/scan.png"_s)}));
        } else {
            auto* mime = new QMimeData;
            if (how == u"paste"_s)
                mime->setImageData(QImage::fromData(pngBytes(QSize(160, 120), qRgb(200, 30, 30))));
            else if (how == u"paste file"_s)
                mime->setUrls({QUrl::fromLocalFile(path)});
            else
                mime->setText(u"متن"_s);
            QGuiApplication::clipboard()->setMimeData(mime);
            QTest::keyClick(&f.menu->navigator, Qt::Key_V, Qt::ControlModifier);
        }
        auto cropPage = [&]() -> CropPage* {
            QWidget* top = f.menu->navigator.top();
            return qobject_cast<CropPage*>(top) ? qobject_cast<CropPage*>(top) : top->findChild<CropPage*>();
        };
        if (!reaches) {
            settle();
            QVERIFY(!cropPage());
            QVERIFY(!home->isFlowRunning());
            return;
        }
        QTRY_VERIFY(cropPage());
        // A second picture while the flow runs is ignored.
        QVERIFY(!dropOn(home, {QUrl::fromLocalFile(path)}));
        // Confirmed, the sheet sends the picture under its name.
        cropPage()->findChild<QPushButton*>(u"startConversionButton"_s)->click();
        UploadProgressSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = f.menu->navigator.top()->findChild<UploadProgressSheet*>()) ||
                    (sheet = qobject_cast<UploadProgressSheet*>(f.menu->navigator.top())));
        QCOMPARE(sheet->run()->fileName(), fileName);
    }

    // The second card takes a region of the screen to the crop page as the picture
    // "screen.png", with the start button holding the keyboard so that Enter converts.
    void theCaptureCardTakesARegionToTheCropPage() {
        HomeFixture f(sampleData());
        f.env.server.setDefaultAnswer(ScriptedAnswer::noAnswer());
        const auto grabber = regionGrabber(f.env.platform());
        f.open();
        f.menu->navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.menu->navigator));
        HomePage* home = f.home();
        QCOMPARE(home->captureCard()->text(), u"گرفتن از صفحه"_s);
        QVERIFY(home->captureCard()->findChild<QLabel*>(u"pickSubtitle"_s)->text() ==
                u"بخشی از صفحه نمایش را انتخاب کنید"_s);
        // Below the pick card.
        QVERIFY(home->captureCard()->geometry().top() > home->pickCard()->geometry().bottom());

        QTest::mouseClick(home->captureCard(), Qt::LeftButton);
        QVERIFY(home->isFlowRunning());
        CropPage* crop = nullptr;
        QTRY_VERIFY(crop = cropPageOn(f.menu->navigator));
        QCOMPARE(grabber->asked, 1);
        auto* start = crop->findChild<QPushButton*>(u"startConversionButton"_s);
        QTRY_COMPARE(start->window()->focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Return);
        UploadProgressSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = f.menu->navigator.top()->findChild<UploadProgressSheet*>()) ||
                    (sheet = qobject_cast<UploadProgressSheet*>(f.menu->navigator.top())));
        QCOMPARE(sheet->run()->fileName(), u"screen.png"_s);
    }

    // Asked for from outside (a later start, the key), a capture waits while the help lies
    // over the page and starts once it has gone; under the cooldown it is dropped.
    void aCaptureAskedForWaitsUntilThePageIsFree() {
        HomeFixture f(sampleData(), false);
        const auto grabber = regionGrabber(f.env.platform());
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        QTRY_COMPARE(f.menu->navigator.depth(), 2); // the help
        CaptureRequests::instance().requestCapture();
        QTest::qWait(500); // longer than the window takes to step aside
        QCOMPARE(grabber->asked, 0);
        QVERIFY(CaptureRequests::instance().hasPendingCapture());
        QVERIFY(f.menu->navigator.back());
        QTRY_VERIFY(cropPageOn(f.menu->navigator));
        QCOMPARE(grabber->asked, 1);
        QVERIFY(!CaptureRequests::instance().hasPendingCapture());
    }

    // Asked for again while the first capture's picture is on the crop page, the request goes:
    // it would otherwise start a second capture once that conversion is done.
    void aCaptureAskedForDuringAFlowIsDropped() {
        HomeFixture f(sampleData());
        const auto grabber = regionGrabber(f.env.platform());
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        CaptureRequests::instance().requestCapture();
        QTRY_VERIFY(cropPageOn(f.menu->navigator));
        CaptureRequests::instance().requestCapture();
        settle();
        QVERIFY(!CaptureRequests::instance().hasPendingCapture());
        QVERIFY(f.menu->navigator.back()); // the crop page left: the flow ends
        QTRY_VERIFY(!f.home()->isFlowRunning());
        QTest::qWait(500);
        QCOMPARE(grabber->asked, 1);
        QCOMPARE(f.menu->navigator.depth(), 1);
    }

    void aCaptureAskedForUnderTheCooldownIsDropped() {
        HomeFixture f(sampleData());
        f.storeLastConversion(0);
        f.app().session().set(keys::session::ConvertDelay, u"60"_s);
        const auto grabber = regionGrabber(f.env.platform());
        f.open();
        HomePage* home = f.home();
        QTRY_VERIFY(home->isCooldownActive());
        CaptureRequests::instance().requestCapture();
        QTest::qWait(500);
        QCOMPARE(grabber->asked, 0);
        QVERIFY(!CaptureRequests::instance().hasPendingCapture());
        QCOMPARE(f.menu->navigator.depth(), 1);
    }

    // A PDF picked or dropped: a document of several pages first shows them to choose from, one
    // page goes straight on; the chosen page goes on to the crop page and the sheet as a picture
    // named after the document and the page. One that cannot be opened is said so, in Persian.
    void pdfPagesGoOnAsPictures_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("picked, second page chosen")
            << u"pick"_s << u"pdf/two-pages.pdf"_s << 1 << u"scan-2.png"_s;
        QTest::newRow("dropped, first page chosen")
            << u"drop"_s << u"pdf/two-pages.pdf"_s << 0 << u"scan-1.png"_s;
        QTest::newRow("one page, no choice") << u"pick"_s << QString() << -1 << u"scan-1.png"_s;
        QTest::newRow("locked")
            << u"pick"_s << u"pdf/locked.pdf"_s << -1
            << u"این فایل PDF با گذرواژه قفل شده است و باز نمی‌شود"_s;
        QTest::newRow("broken, dropped")
            << u"drop"_s << u"pdf/broken.pdf"_s << -1
            << u"این فایل PDF باز نمی‌شود؛ شاید آسیب دیده باشد"_s;
    }
    void pdfPagesGoOnAsPictures() {
        QFETCH(QString, how);
        QFETCH(QString, document);
        QFETCH(int, choose);
        QFETCH(QString, outcome);
        Notices::instance().clear();
        HomeFixture f(sampleData());
        f.env.server.setDefaultAnswer(ScriptedAnswer::noAnswer());
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        const QString path = f.env.dir.filePath(u"scan.pdf"_s);
        if (document.isEmpty()) {
            QPdfWriter writer(path); // one page with a line of text
            QPainter painter(&writer);
            painter.drawText(QPointF(200, 400), u"one page"_s);
        } else {
            QVERIFY(QFile::copy(scanvo::test::fixture(document), path));
        }
        if (how == u"pick"_s) {
            f.picker->file = PickedFile{u"scan.pdf"_s, path};
            home->pickImage(u"Gallery"_s);
        } else {
            QVERIFY(dropOn(home, {QUrl::fromLocalFile(path)}));
        }
        QVERIFY(home->isFlowRunning());
        auto top = [&]() -> QWidget* { return f.menu->navigator.top(); };
        auto cropPage = [&]() -> CropPage* {
            return qobject_cast<CropPage*>(top()) ? qobject_cast<CropPage*>(top())
                                                  : top()->findChild<CropPage*>();
        };
        if (!outcome.endsWith(u".png"_s)) {
            QTRY_VERIFY(!home->isFlowRunning());
            QVERIFY(Notices::instance().currentNotice());
            QCOMPARE(Notices::instance().currentNotice()->message, outcome);
            QCOMPARE(f.menu->navigator.depth(), 1);
            return;
        }
        if (choose >= 0) {
            PdfPageChooser* chooser = nullptr;
            QTRY_VERIFY((chooser = qobject_cast<PdfPageChooser*>(top())) ||
                        (chooser = top()->findChild<PdfPageChooser*>()));
            auto* list = chooser->findChild<QListWidget*>(u"pdfPageList"_s);
            QCOMPARE(list->count(), 2);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(choose)).center());
        }
        QTRY_VERIFY_WITH_TIMEOUT(cropPage(), 20000);
        QVERIFY(!top()->findChild<PdfPageChooser*>());
        cropPage()->findChild<QPushButton*>(u"startConversionButton"_s)->click();
        UploadProgressSheet* sheet = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sheet = top()->findChild<UploadProgressSheet*>()) ||
                                     (sheet = qobject_cast<UploadProgressSheet*>(top())),
                                 20000);
        QCOMPARE(sheet->run()->fileName(), outcome);
    }

    // Going back from the pages ends the flow with nothing sent.
    void leavingThePdfPagesEndsTheFlow() {
        HomeFixture f(sampleData());
        f.open();
        HomePage* home = f.home();
        const QString path = f.env.dir.filePath(u"scan.pdf"_s);
        QVERIFY(QFile::copy(scanvo::test::fixture(u"pdf/two-pages.pdf"_s), path));
        f.picker->file = PickedFile{u"scan.pdf"_s, path};
        home->pickImage(u"Gallery"_s);
        QTRY_VERIFY(f.menu->navigator.top()->findChild<PdfPageChooser*>() ||
                    qobject_cast<PdfPageChooser*>(f.menu->navigator.top()));
        QVERIFY(f.menu->navigator.back());
        QTRY_VERIFY(!home->isFlowRunning());
        QCOMPARE(f.menu->navigator.depth(), 1);
        QCOMPARE(f.env.server.requestCount(), 0);
    }

    void dropsAndPastesAreIgnoredUnderTheOverlay() {
        HomeFixture f(sampleData());
        f.storeLastConversion(0);
        f.app().session().set(keys::session::ConvertDelay, u"60"_s);
        f.open();
        f.menu->navigator.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.menu->navigator));
        HomePage* home = f.home();
        QTRY_VERIFY(home->isCooldownActive());
        const QString path = writeFile(f.env.dir, u"scan.png"_s, pngBytes(QSize(100, 80)));
        QVERIFY(!dropOn(home, {QUrl::fromLocalFile(path)}));
        auto* mime = new QMimeData;
        mime->setImageData(QImage::fromData(pngBytes(QSize(100, 80))));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(&f.menu->navigator, Qt::Key_V, Qt::ControlModifier);
        settle();
        QCOMPARE(f.menu->navigator.depth(), 1);
        QVERIFY(!home->isFlowRunning());
    }
};

SCANVO_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
