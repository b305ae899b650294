// Screenshots of the crop page and the upload-and-convert sheet in the application's font,
// theme and direction, saved under the build folder for a person to look at.

#include "core/capture/upload_conversion_run.h"
#include "core/session/session_globals.h"
#include "ui/capture/crop_control.h"
#include "ui/capture/crop_page.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include "core/capture/capture_test_support.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

bool save(QWidget& widget, const QString& name) {
    QDir().mkpath(screenshotDir());
    const QImage shot = widget.grab().toImage();
    return !shot.isNull() && shot.save(screenshotDir() + u"/capture-"_s + name + u".png"_s);
}

struct Window {
    Window() {
        navigator.resize(480, 800);
        navigator.push(home);
        navigator.show();
    }
    Navigator navigator;
    QWidget* home = new QWidget;
};

} // namespace

class TestCaptureScreens : public QObject {
    Q_OBJECT
    TestContext m_context;

private slots:
    void initTestCase() {
        QVERIFY(Fonts::registerApplicationFonts() > 0);
        Theme::apply(*qApp, Theme::current());
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
        qApp->setLayoutDirection(Qt::RightToLeft);
    }

    void cropPage_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("first-use") << false;
        QTest::newRow("returning") << true;
    }
    void cropPage() {
        QFETCH(bool, returning);
        m_context.app.globals().hasConvertedBefore = returning;
        Window w;
        auto* page = new CropPage(m_context.app, fileBytes(fixture(u"ocr/photo-dejavu.png"_s)));
        QSignalSpy shown(page->findChild<CropControl*>(), &CropControl::pictureShown);
        w.navigator.push(page);
        QVERIFY(shown.wait(10000));
        QVERIFY(save(w.navigator, u"crop-page-"_s + QString::fromLatin1(QTest::currentDataTag())));
    }

    void sheet_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("uploading") << u"uploading"_s;
        QTest::newRow("converting") << u"converting"_s;
        QTest::newRow("failed") << u"failed"_s;
    }
    void sheet() {
        QFETCH(QString, state);
        GatewayEnvironment env;
        if (state == u"uploading")
            env.script(ScriptedAnswer::noAnswer(), ScriptedAnswer::noAnswer());
        else if (state == u"converting")
            env.script(ScriptedAnswer::json(200, R"({"message":"a.png"})"), ScriptedAnswer::noAnswer());
        else
            env.script(ScriptedAnswer::json(500, "{}"), ScriptedAnswer::noAnswer());
        Window w;
        auto* sheet = UploadProgressSheet::open(env.app(), &w.navigator, pngBytes(QSize(40, 40)),
                                                u"صفحه کتاب.jpg"_s, w.home);
        const UploadRunState& s = sheet->run()->state();
        if (state == u"uploading")
            QTRY_VERIFY_WITH_TIMEOUT(env.server.startedCount() == 1, 10000);
        else if (state == u"converting")
            QTRY_VERIFY_WITH_TIMEOUT(s.isConverting, 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(s.isCompleted, 10000);
        // Lets the sheet's layout settle before it is drawn.
        QCoreApplication::processEvents();
        // The small picture is sent at once; a report part way shows the bar as it moves.
        if (state == u"uploading")
            sheet->run()->uploadProgressed(456, 1000);
        QVERIFY(save(w.navigator, u"sheet-"_s + state));
    }
};

SCANVO_TEST_MAIN(TestCaptureScreens)
#include "tst_capture_screens.moc"
