// The whole pick flow from the home page against the real scanvo-gateway: the picker hands
// over a committed page of Persian text, the crop page is confirmed, the picture is cut, the
// sheet uploads and converts it, and the result screen shows the recognised text. Coming
// back, the next home page shows the cooldown the gateway asked for.

#include "core/capture/upload_conversion_run.h"
#include "ui/capture/crop_page.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/home/home_page_pick_card.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/promotions/slider_dots.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/app_button.h"

#include "gateway_startup.h"
#include "home_test_support.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

template <typename T>
T* shown(Navigator& navigator) {
    QWidget* top = navigator.top();
    if (!top)
        return nullptr;
    if (auto* direct = qobject_cast<T*>(top))
        return direct;
    return top->findChild<T*>();
}

} // namespace

class TestHomePickFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qApp->setLayoutDirection(Qt::RightToLeft); }

    void aPickedPageBecomesEditableText() {
        GatewayProcess gateway;
        QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
        HomeFixture f;
        const std::optional<QJsonObject> data = fetchStartupData(f.env, gateway, this);
        QVERIFY(data.has_value());
        f.startupData = *data;
        // The real clock: the cooldown written after the conversion is checked against it.
        f.now = QDateTime::currentMSecsSinceEpoch();
        f.picker->file = PickedFile{u"صفحه.png"_s, fixture(u"ocr/sans-mixed.png"_s)};
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&f.menu->navigator));
        HomePage* home = f.home();
        QTRY_VERIFY(f.app().globals().hasConvertedBefore.has_value());
        QVERIFY(!home->isCooldownActive());
        // A new installation: the usage help comes first, with the gateway's pictures.
        ImageSliderDialog* help = nullptr;
        QTRY_VERIFY(help = shown<ImageSliderDialog>(f.menu->navigator));
        QCOMPARE(help->dots()->count(), int(f.app().globals().UsageHelpimageList.size()));
        QVERIFY(help->dots()->count() > 0);
        QTest::mouseClick(help->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(f.menu->navigator.depth(), 1);

        QTest::mouseClick(home->pickCard(), Qt::LeftButton);
        CropPage* crop = nullptr;
        QTRY_VERIFY(crop = shown<CropPage>(f.menu->navigator));
        QCOMPARE(f.picker->opened, 1);
        // No earlier conversion: the crop starts 5 % in from each edge; take the whole page.
        crop->controller()->setRect(QRectF(0, 0, 1, 1));
        crop->findChild<QPushButton*>(u"startConversionButton"_s)->click();

        // The cutting dialog, then the sheet in its place.
        QTRY_VERIFY(shown<UploadProgressSheet>(f.menu->navigator) ||
                    f.menu->navigator.top()->findChild<QLabel*>(u"cuttingTitle"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shown<UploadProgressSheet>(f.menu->navigator), 30000);
        QCOMPARE(shown<UploadProgressSheet>(f.menu->navigator)->run()->fileName(), u"صفحه.png"_s);

        OCRResultScreen* result = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(result = shown<OCRResultScreen>(f.menu->navigator), 180000);
        const QString truth = [] {
            QFile file(fixture(u"ocr/sans-mixed.txt"_s));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        }();
        const QStringList words = truth.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QVERIFY(!words.isEmpty());
        qsizetype found = 0;
        for (const QString& word : words)
            found += result->resultText().contains(word) ? 1 : 0;
        QVERIFY2(found * 10 >= words.size() * 7, qPrintable(u"recognised: "_s + result->resultText()));
        QTRY_VERIFY(!home->isFlowRunning()); // the sheet has gone
        QCOMPARE(f.menu->navigator.depth(), 2);

        // Back on the home tab built anew, the gateway's delay is running.
        f.menu->navigator.back();
        QTRY_COMPARE(f.menu->navigator.depth(), 1);
        f.now = QDateTime::currentMSecsSinceEpoch();
        f.menu->controller->changePage(1);
        f.menu->controller->changePage(0);
        QTRY_VERIFY(f.home() && f.home()->isCooldownActive());
        const int delay = data->value(u"FreeConvertDelay"_s).toString().toInt();
        QVERIFY(delay > 0);
        QVERIFY(f.home()->remainingSeconds() <= delay && f.home()->remainingSeconds() >= delay - 20);
        QCOMPARE(f.app().globals().hasConvertedBefore, std::optional<bool>(true));
    }
};

SCANVO_TEST_MAIN(TestHomePickFlow)
#include "tst_home_pick_flow.moc"
