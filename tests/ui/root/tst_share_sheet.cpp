#include "platform/platform_services.h"
#include "platform/system_clipboard.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"

#include "support/recording_url_launcher.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace scanvo;
using namespace Qt::StringLiterals;
using Target = DesktopShareSheet::Target;

Q_DECLARE_METATYPE(scanvo::DesktopShareSheet::Target)

namespace {
// A text with everything that could break out of a query value.
const QString awkward = u"سلام دنیا\nخط دوم & more=1#frag + 100% ?x"_s;
} // namespace

class TestShareSheet : public QObject {
    Q_OBJECT

    std::shared_ptr<test::RecordingUrlLauncher> m_launcher;
    PlatformServices m_platform;
    std::unique_ptr<QWidget> m_window;
    Navigator* m_nav = nullptr;

    QPushButton* button(const QString& name) {
        auto* b = m_nav->top()->findChild<QPushButton*>(name);
        return b;
    }

private slots:
    void init() {
        m_launcher = std::make_shared<test::RecordingUrlLauncher>();
        m_platform.setClipboard(std::make_shared<SystemClipboard>());
        QGuiApplication::clipboard()->clear();
        m_platform.setUrlLauncher(m_launcher);
        m_window = std::make_unique<QWidget>();
        m_window->resize(420, 700);
        auto* layout = new QVBoxLayout(m_window.get());
        m_nav = new Navigator;
        layout->addWidget(m_nav);
        m_nav->push(new QWidget);
        Notices::instance().clear();
        Notices::instance().setHost(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        Notices::instance().clear();
        m_window.reset();
    }

    void shareAddresses_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("key");
        QTest::newRow("e-mail") << Target::Email << u"mailto:"_s << u"body"_s;
        QTest::newRow("Telegram") << Target::Telegram << u"https://t.me/share/url"_s << u"url"_s;
        QTest::newRow("WhatsApp") << Target::WhatsApp << u"https://wa.me/"_s << u"text"_s;
        QTest::newRow("X") << Target::X << u"https://x.com/intent/tweet"_s << u"text"_s;
    }
    void shareAddresses() {
        QFETCH(Target, target);
        QFETCH(QString, start);
        QFETCH(QString, key);
        const QUrl url = DesktopShareSheet::shareUrl(target, awkward);
        QVERIFY(url.isValid());
        QVERIFY2(url.toString().startsWith(start), qPrintable(url.toString()));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems().size(), 1); // the text added no parameter of its own
        QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), awkward);
        QVERIFY(url.fragment().isEmpty());
    }

    void copyPutsTheTextOnTheClipboard() {
        DesktopShareSheet sheet(m_platform, m_nav);
        sheet.shareText(awkward);
        QCOMPARE(m_nav->depth(), 2);
        QCOMPARE(m_nav->kindOf(m_nav->top()), RouteKind::Sheet);
        QTest::mouseClick(button(u"shareCopy"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), awkward);
        QCOMPARE(m_nav->depth(), 1);
        QVERIFY(Notices::instance().currentNotice());
        QCOMPARE(Notices::instance().currentNotice()->message, u"متن کپی شد"_s);
    }

    void aLinkOpensOutsideTheApplication() {
        DesktopShareSheet sheet(m_platform, m_nav);
        sheet.shareText(awkward);
        QTest::mouseClick(button(u"shareWhatsApp"_s), Qt::LeftButton);
        QCOMPARE(m_launcher->launches.size(), 1);
        QCOMPARE(m_launcher->launches.first().url, DesktopShareSheet::shareUrl(Target::WhatsApp, awkward));
        QCOMPARE(m_launcher->launches.first().mode, LaunchMode::ExternalApplication);
        QCOMPARE(m_nav->depth(), 1);
        QVERIFY(!Notices::instance().currentNotice());
    }

    void noHandlerGivesARedNotice() {
        m_launcher->answer = false;
        DesktopShareSheet sheet(m_platform, m_nav);
        sheet.shareText(u"متن"_s);
        QTest::mouseClick(button(u"shareEmail"_s), Qt::LeftButton);
        const Notice* shown = Notices::instance().currentNotice();
        QVERIFY(shown);
        QCOMPARE(shown->message, u"برنامه مورد نظر یافت نشد."_s);
        QCOMPARE(shown->background, Notice::errorColour());
    }

    void aGoneNavigatorSharesNothing() {
        DesktopShareSheet sheet(m_platform, m_nav);
        m_window.reset();
        sheet.shareText(u"متن"_s); // must not touch the deleted navigator
        QVERIFY(m_launcher->launches.isEmpty());
    }
};

SCANVO_TEST_MAIN(TestShareSheet)
#include "tst_share_sheet.moc"
