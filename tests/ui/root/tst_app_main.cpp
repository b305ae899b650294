#include "root_seams.h"

#include "platform/platform_services.h"
#include "ui/root/app_main.h"
#include "ui/root/app_wrapper.h"
#include "ui/root/desktop_share_sheet.h"
#include "ui/root/my_app.h"
#include "ui/root/setup_window.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/numbers.h"
#include "ui/toolkit/themes.h"

#include "core/records/record_test_support.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace scanvo;
using namespace Qt::StringLiterals;

class TestAppMain : public QObject {
    Q_OBJECT

    std::shared_ptr<test::FixedScreen> m_screen = std::make_shared<test::FixedScreen>(QSize(1920, 1080));
    std::shared_ptr<test::RecordingWindowManager> m_windows =
        std::make_shared<test::RecordingWindowManager>();
    std::unique_ptr<QWidget> m_window;
    QPointer<QLabel> m_first;
    // The run's notification controller reads the notification store from the start.
    std::unique_ptr<test::RecordEnvironment> m_records = std::make_unique<test::RecordEnvironment>();

    MyApp* root() const { return m_window->findChild<MyApp*>(); }

private slots:
    void initTestCase() {
        PlatformServices& services = m_records->platform();
        services.setScreenQuery(m_screen);
        services.setWindowManager(m_windows);
        services.setDocumentsFolder(std::make_shared<test::TemporaryDocuments>());

        // The system asks for a dark appearance.
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x10, 0x10, 0x10));
        qApp->setPalette(dark);

        // The host's window, as it hands it over: hidden, titled.
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle(u"Raznu Scanvo"_s);
        m_window->resize(1280, 720);
        appMain(m_records->app(), m_window.get(), [this] {
            m_first = new QLabel(u"صفحه اول"_s);
            m_first->setObjectName(u"first"_s);
            return m_first.data();
        });
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanupTestCase() { m_window.reset(); }

    void windowOpensAtItsComputedSize() {
        QCOMPARE(m_windows->shown, 1);
        QCOMPARE(m_windows->applied.size(), 1);
        const WindowOptions& options = m_windows->applied.first();
        QCOMPARE(options.size, QSize(500, 800));
        QVERIFY(options.centre);
        QCOMPARE(options.minimumSize, QSize(400, 500));
        QCOMPARE(options.background.alpha(), 0);
        QVERIFY(options.showInTaskBar);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->size(), QSize(500, 800));
        // The title stays the host's: no display name is appended to it.
        QCOMPARE(m_window->windowTitle(), u"Raznu Scanvo"_s);
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void sizeFromTheDisplay_data() {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("opened");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(500, 800);
        QTest::newRow("500x700") << QSize(500, 700) << QSize(440, 640);
        QTest::newRow("800x600") << QSize(800, 600) << QSize(500, 540);
        // Smaller than the minimum: the minimum wins.
        QTest::newRow("300x400") << QSize(300, 400) << QSize(400, 500);
    }
    void sizeFromTheDisplay() {
        QFETCH(QSize, display);
        QFETCH(QSize, opened);
        m_screen->size = display;
        QWidget window;
        setupWindow(m_records->platform(), &window);
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), opened);
        // The user cannot make it smaller than 400 × 500.
        window.resize(200, 200);
        QCOMPARE(window.size(), QSize(400, 500));
        m_screen->size = QSize(1920, 1080);
    }

    void theLightThemeHoldsUnderADarkSystem() {
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(0xFFF0F4F9));
        QCOMPARE(MyApp::themeMode(), MyApp::ThemeMode::Light);
        const QImage drawn = root()->grab().toImage();
        QCOMPARE(drawn.pixelColor(5, 5), QColor(0xFFF0F4F9));
        QCOMPARE(m_first->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void themesHoldTheirColours() {
        QCOMPARE(lightTheme().background, QColor(0xFFF0F4F9));
        QCOMPARE(darkTheme().background, QColor(0xFF141718));
        QCOMPARE(lightTheme().navigationSelected, QColor(0xFF111827));
        QCOMPARE(darkTheme().card, QColor(0xFF232627));
        QCOMPARE(lightTheme().cardShadow.rgba(), qRgba(0xDA, 0xDA, 0xDA, 64));
        QCOMPARE(lightTheme().bodyMedium.rgba(), 0xDD000000u);
        QCOMPARE(darkTheme().bodyMedium.rgba(), 0xB3FFFFFFu);
        QCOMPARE(lightTheme().fontFamily, u"YekanBakh"_s);
        QCOMPARE(darkTheme().fontFamily, u"YekanBakh"_s);
    }

    void persianLocaleRightToLeft() {
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QCOMPARE(QLocale().territory(), QLocale::Iran);
        QCOMPARE(qApp->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(root()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(m_first->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(root()->accessibleName(), u"تبدیل عکس به متن - رازنو"_s);
    }

    // Qt's own file dialog (used where the desktop offers none) speaks Persian: none of its
    // buttons and labels keeps its English text.
    void qtsOwnDialogsArePersian() {
        QFileDialog dialog(m_window.get(), QString(), QDir::tempPath(), u"Images (*.png *.jpg)"_s);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.resize(640, 420);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList texts;
        for (auto* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
            texts << button->text();
        for (auto* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        QVERIFY(texts.size() >= 3);
        const QStringList english = {u"&Open"_s,    u"Open"_s,        u"Cancel"_s,
                                     u"Look in:"_s, u"File &name:"_s, u"Files of type:"_s};
        for (const QString& text : texts)
            QVERIFY2(!english.contains(text), qPrintable(text));
        QVERIFY2(texts.contains(QCoreApplication::translate("QFileDialog", "Look in:")) &&
                     QCoreApplication::translate("QFileDialog", "Look in:") != u"Look in:"_s,
                 qPrintable(texts.join(u" | "_s)));
        QDir().mkpath(test::screenshotDir());
        QVERIFY(dialog.grab().save(test::screenshotDir() + u"/qt-file-dialog-fa.png"_s));
    }

    void directionByLanguage_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("ar") << QLocale(QLocale::Arabic) << true;
        QTest::newRow("fa") << QLocale(QLocale::Persian, QLocale::Afghanistan) << true;
        QTest::newRow("he") << QLocale(QLocale::Hebrew) << true;
        QTest::newRow("ps") << QLocale(QLocale::Pashto) << true;
        QTest::newRow("ur") << QLocale(QLocale::Urdu) << true;
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("ug, written right to left but not listed") << QLocale(QLocale::Uyghur) << false;
        QTest::newRow("tr") << QLocale(QLocale::Turkish) << false;
    }
    void directionByLanguage() {
        QFETCH(QLocale, locale);
        QFETCH(bool, rightToLeft);
        QCOMPARE(MyApp::layoutDirectionFor(locale), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }

    void numbersUseAsciiDigits() {
        // The locale itself would write Persian digits; texts never use it for numbers.
        QVERIFY(QLocale().toString(120).contains(QChar(0x06F1)));
        QCOMPARE(Numbers::format(qint64(1234567)), u"1234567"_s);
        QCOMPARE(Numbers::format(12.5, 1), u"12.5"_s);
        QCOMPARE(u"%1 ثانیه"_s.arg(45), u"45 ثانیه"_s);
        QCOMPARE(QString::number(2026), u"2026"_s);
    }

    void firstScreenIsWrapped() {
        Navigator* navigator = root()->navigator();
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->top(), m_first.data());
        auto* wrapper = qobject_cast<AppWrapper*>(m_first->parentWidget());
        QVERIFY(wrapper);
        QCOMPARE(wrapper->child(), m_first.data());
        QVERIFY(m_first->isVisible());
        // Every later route passes through the wrapper too; an empty one gets an empty box.
        QWidget* empty = navigator->push(static_cast<QWidget*>(nullptr));
        auto* emptyWrapper = qobject_cast<AppWrapper*>(empty->parentWidget());
        QVERIFY(emptyWrapper);
        QCOMPARE(emptyWrapper->child(), empty);
        navigator->pop();
    }

    void anEmptyFactoryGivesAnEmptyWrappedRoute() {
        QWidget window;
        appMainRootOnly(&window);
    }

    void shareSheetIsTheDesktopOne() {
        QVERIFY(dynamic_cast<DesktopShareSheet*>(&m_records->platform().shareSheet()));
    }

    void fontIsVazirmatn() { QCOMPARE(QFontInfo(m_first->font()).family(), u"Vazirmatn"_s); }

private:
    static void appMainRootOnly(QWidget* window) {
        MyApp app(ScreenFactory{}, window);
        Navigator* navigator = app.navigator();
        QCOMPARE(navigator->depth(), 1);
        auto* wrapper = qobject_cast<AppWrapper*>(navigator->top()->parentWidget());
        QVERIFY(wrapper);
        QVERIFY(wrapper->child());
        QCOMPARE(wrapper->child()->children().size(), 0);
    }
};

SCANVO_TEST_MAIN(TestAppMain)
#include "tst_app_main.moc"
