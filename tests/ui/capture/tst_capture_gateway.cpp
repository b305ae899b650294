// One whole conversion against the real scanvo-gateway: the startup fetch gives the
// installation its identifier and token, the crop function cuts a committed page of Persian
// text, the sheet uploads and converts it, and the recognised text reaches the result screen,
// a new history record with its thumbnail and the cooldown time.

#include "core/capture/crop_image.h"
#include "core/records/ocr_database.h"
#include "core/session/session_keys.h"
#include "core/startup/startup_fetch.h"
#include "platform/ini_preferences.h"
#include "ui/capture/upload_progress_sheet.h"
#include "ui/result/ocr_result_screen.h"
#include "ui/toolkit/navigator.h"

#include "core/capture/capture_test_support.h"
#include "support/gateway_process.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDateTime>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

class TestCaptureGateway : public QObject {
    Q_OBJECT
private slots:
    void convertsAPageOfPersianText() {
        GatewayProcess gateway;
        QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
        GatewayEnvironment env;
        env.platform().setPreferences(
            std::make_shared<IniPreferences>(env.dir.filePath(u"preferences.ini"_s)));
        env.settings.gatewayOrigin = gateway.origin();
        env.settings.signingKey = QString::fromLatin1(gateway.signingKey());
        env.settings.clientToken = QString::fromLatin1(gateway.clientToken());
        env.app().setSettings(env.settings);

        // The startup fetch stores the installation identifier and the run's token.
        // The shipped environment asset is a build product of its own; a small one stands in.
        const QString environment = env.dir.filePath(u".env"_s);
        QFile environmentFile(environment);
        QVERIFY(environmentFile.open(QIODevice::WriteOnly));
        environmentFile.write("APP_NAME=scanvo\n");
        environmentFile.close();
        StartupFetch fetch(env.app(), {.gateway = env.config(), .environmentFile = environment});
        std::optional<Result<QJsonObject>> started;
        fetch.run(this, [&](Result<QJsonObject> r) { started = std::move(r); });
        QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), 30000);
        QVERIFY2(started->ok(), qPrintable(started->ok() ? QString() : started->error()));
        QVERIFY(env.has(keys::secure::UUID));

        const QString truth = QString::fromUtf8(fileBytes(fixture(u"ocr/sans-mixed.txt"_s))).trimmed();
        std::optional<QByteArray> cut;
        bool cropped = false;
        cropImageFromBytesWithRect(fileBytes(fixture(u"ocr/sans-mixed.png"_s)), QRectF(0, 0, 1, 1), u"up"_s,
                                   this, [&](std::optional<QByteArray> png) {
                                       cut = std::move(png);
                                       cropped = true;
                                   });
        QTRY_VERIFY_WITH_TIMEOUT(cropped, 30000);
        QVERIFY(cut.has_value());

        Navigator navigator;
        navigator.resize(480, 760);
        auto* home = new QWidget;
        navigator.push(home);
        navigator.show();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        UploadProgressSheet::open(env.app(), &navigator, *cut, u"صفحه.png"_s, home);

        OCRResultScreen* screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (screen = qobject_cast<OCRResultScreen*>(navigator.top())) ||
                (navigator.top() && (screen = navigator.top()->findChild<OCRResultScreen*>())),
            180000);
        const QString text = screen->resultText();
        // Recognition is not exact; most words of the page must come back.
        const QStringList words = truth.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        qsizetype found = 0;
        for (const QString& word : words)
            found += text.contains(word) ? 1 : 0;
        QVERIFY2(found * 10 >= words.size() * 7, qPrintable(u"recognised: "_s + text));

        const QList<QJsonObject> records = env.records();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().value(u"text"_s).toString(), text);
        const QByteArray thumbnail =
            QByteArray::fromBase64(records.first().value(u"thumbnail"_s).toString().toLatin1());
        QVERIFY(thumbnail.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(QImage::fromData(thumbnail, "png").size(), QSize(50, 50));

        bool isNumber = false;
        const qint64 written = env.stored(keys::secure::LastConversionTime).toLongLong(&isNumber);
        QVERIFY(isNumber);
        QVERIFY(written >= before && written <= QDateTime::currentMSecsSinceEpoch());
    }
};

SCANVO_TEST_MAIN(TestCaptureGateway)
#include "tst_capture_gateway.moc"
