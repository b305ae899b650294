#pragma once

#include "core/gateway/gateway_client.h"
#include "core/records/ocr_database.h"
#include "core/settings/settings.h"
#include "platform/sealed_store.h"

#include "support/folder_documents.h"
#include "support/scriptable_server.h"
#include "support/test_context.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace scanvo::test {

// The bytes of a file (a sample picture), or none when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray pngBytes(QSize size, QRgb colour = qRgb(20, 120, 220)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

inline QString partText(const RecordedRequest& request, const QString& name) {
    for (const RecordedPart& part : request.parts)
        if (part.name == name)
            return QString::fromUtf8(part.value);
    return QStringLiteral("<missing>");
}

// A conversion's surroundings: a context of its own with the settings pointing at the
// scriptable gateway on loopback, the encrypted store and the history store in a temporary
// folder (the history store in `documents`, when given).
struct GatewayEnvironment {
    QTemporaryDir dir;
    ScriptableServer server;
    // The real encrypted store, on its key-file backend in the temporary folder.
    std::shared_ptr<SealedStore> storage = std::make_shared<SealedStore>(
        dir.filePath(QStringLiteral("secure")), SealedStore::KeyPlace::KeyFileOnly, nullptr);
    Settings settings;
    TestContext context;

    explicit GatewayEnvironment(const QString& documents = {}) {
        platform().setSecureStorage(storage);
        platform().setDocumentsFolder(std::make_shared<FolderDocuments>(
            documents.isEmpty() ? dir.filePath(QStringLiteral("Documents")) : documents));
        if (!server.listen())
            qFatal("the scriptable server does not listen");
        settings.gatewayOrigin = server.origin().toString();
        settings.signingKey = QStringLiteral("0123456789abcdef0123456789ABCDEF");
        settings.clientToken = QStringLiteral("abcdefghijklmn");
        app().setSettings(settings);
    }
    PlatformServices& platform() { return context.platform; }
    AppContext& app() { return context.app; }

    QString stored(const QString& key) const {
        return storage->read(key).value_or(QStringLiteral("<absent>"));
    }
    bool has(const QString& key) const { return storage->read(key).has_value(); }

    GatewayConfig config() const { return GatewayConfig::fromSettings(settings); }

    // The upload's answer, then the conversion's. A reset answers every further attempt too,
    // since the HTTP client may try a reset request once more.
    void script(const ScriptedAnswer& upload, const ScriptedAnswer& convert) {
        for (const ScriptedAnswer* answer : {&upload, &convert}) {
            if (answer->mode == ScriptedAnswer::Mode::Reset) {
                server.setDefaultAnswer(*answer);
                return;
            }
            server.enqueue(*answer);
        }
    }

    QList<QJsonObject> records() {
        QList<QJsonObject> all;
        bool done = false;
        QObject receiver;
        OcrDatabase& database = app().ocrDatabase();
        database.init(&receiver, [&](Status<> opened) {
            if (!opened.ok()) {
                done = true;
                return;
            }
            database.getAllRecords(&receiver, [&](Result<QList<QJsonObject>> r) {
                if (r.ok())
                    all = r.value();
                done = true;
            });
        });
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            qWarning("the history store did not answer");
        return all;
    }
};

} // namespace scanvo::test
