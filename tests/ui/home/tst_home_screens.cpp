// Screenshots of the home page (with and without the cooldown overlay), the services page and
// the picture slider, with the startup data, icons and pictures of scanvo-gateway's sample
// data, in the application's font, theme and direction; saved under the build folder.

#include "ui/home/home_page_cooldown_overlay.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/promotions/rotating_ad_box.h"
#include "ui/promotions/slider_dots.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/page_view.h"
#include "ui/toolkit/plain_network_picture.h"
#include "ui/toolkit/safe_network_image.h"
#include "ui/toolkit/safe_svg_image.h"
#include "ui/toolkit/theme.h"

#include "gateway_startup.h"
#include "home_test_support.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

bool save(QWidget& widget, const QString& name) {
    QDir().mkpath(screenshotDir());
    const QImage shot = widget.grab().toImage();
    return !shot.isNull() && shot.save(screenshotDir() + u"/catalogue-"_s + name + u".png"_s);
}

bool iconsSettled(QWidget* root) {
    for (SafeSvgImage* icon : root->findChildren<SafeSvgImage*>())
        if (icon->shown() == SafeSvgImage::Shown::Loading)
            return false;
    return true;
}

} // namespace

class TestCatalogueScreens : public QObject {
    Q_OBJECT

    GatewayProcess m_gateway;
    std::unique_ptr<HomeFixture> m_fixture;
    QJsonObject m_data;

private slots:
    void initTestCase() {
        QVERIFY(Fonts::registerApplicationFonts() > 0);
        Theme::apply(*qApp, Theme::current());
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        qApp->setLayoutDirection(Qt::RightToLeft);
        QVERIFY2(m_gateway.start(), qPrintable(m_gateway.errorString()));
    }

    void init() {
        m_fixture = std::make_unique<HomeFixture>();
        const std::optional<QJsonObject> data = fetchStartupData(m_fixture->env, m_gateway, this);
        QVERIFY(data.has_value());
        m_data = *data;
        m_fixture->startupData = m_data;
        m_fixture->now = QDateTime::currentMSecsSinceEpoch();
        // The help has been seen: these pictures show the pages themselves.
        m_fixture->app().session().set(keys::session::FirstTime, u"false"_s);
    }
    void cleanup() {
        m_fixture.reset();
        ControllerRegistry::instance().clear();
    }

    void home_data() {
        QTest::addColumn<bool>("cooldown");
        QTest::newRow("home") << false;
        QTest::newRow("home-cooldown") << true;
    }
    void home() {
        QFETCH(bool, cooldown);
        HomeFixture& f = *m_fixture;
        if (cooldown)
            f.storeLastConversion(12000);
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* page = f.home();
        QTRY_VERIFY_WITH_TIMEOUT(iconsSettled(page), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            page->adBox()->currentCard()->findChild<PlainNetworkPicture*>()->hasPicture(), 20000);
        QCOMPARE(page->isCooldownActive(), cooldown);
        for (SafeSvgImage* icon : page->findChildren<SafeSvgImage*>())
            QCOMPARE(icon->shown(), SafeSvgImage::Shown::Icon);
        if (cooldown)
            QVERIFY(page->overlay()->countdownText().contains(u"18"_s));
        QVERIFY(save(f.menu->navigator, QString::fromLatin1(QTest::currentDataTag())));
    }

    void services() {
        HomeFixture& f = *m_fixture;
        f.open();
        f.menu->controller->changePage(1);
        auto* page = f.menu->page<ServicesPage>(1);
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        QTRY_VERIFY_WITH_TIMEOUT(iconsSettled(page), 20000);
        for (SafeSvgImage* icon : page->findChildren<SafeSvgImage*>())
            QCOMPARE(icon->shown(), SafeSvgImage::Shown::Icon);
        QVERIFY(save(f.menu->navigator, u"services"_s));
    }

    void slider() {
        HomeFixture& f = *m_fixture;
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        const QStringList pictures = f.app().globals().UsageHelpimageList;
        QVERIFY(pictures.size() > 1);
        ImageSliderDialog* dialog = showImageSliderDialog(f.home(), pictures);
        QVERIFY(dialog);
        auto* first = qobject_cast<SafeNetworkImage*>(dialog->pageView()->pageWidget(0));
        QTRY_COMPARE_WITH_TIMEOUT(first->shown(), SafeNetworkImage::Shown::Picture, 20000);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(save(f.menu->navigator, u"slider"_s));
        dialog->goToPage(1);
        QTRY_VERIFY(!dialog->dots()->isAnimating());
        auto* second = qobject_cast<SafeNetworkImage*>(dialog->pageView()->pageWidget(1));
        QTRY_COMPARE_WITH_TIMEOUT(second->shown(), SafeNetworkImage::Shown::Picture, 20000);
        QTRY_COMPARE(dialog->pageView()->controller()->position(), 1.0);
        QVERIFY(save(f.menu->navigator, u"slider-second"_s));
    }
};

SCANVO_TEST_MAIN(TestCatalogueScreens)
#include "tst_home_screens.moc"
