#pragma once

#include "core/common/async.h"
#include "core/common/result.h"
#include "platform/ini_preferences.h"
#include "platform/preferences.h"

#include "support/folder_documents.h"
#include "support/test_context.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace scanvo::test {

// A test's own context whose platform services point at a fresh temporary documents folder
// and an INI preferences file of its own.
struct RecordEnvironment {
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documents"));
    QString preferencesFile = dir.filePath(QStringLiteral("preferences.ini"));
    std::shared_ptr<IniPreferences> preferences = std::make_shared<IniPreferences>(preferencesFile);
    TestContext context;

    RecordEnvironment() {
        platform().setDocumentsFolder(std::make_shared<FolderDocuments>(documents));
        platform().setPreferences(preferences);
    }
    PlatformServices& platform() { return context.platform; }
    AppContext& app() { return context.app; }
    QString file(const QString& name) const { return QDir(documents).filePath(name); }
    // What a fresh reader of the preferences file finds.
    std::optional<QStringList> storedList(const QString& key) const {
        return IniPreferences(preferencesFile).readStringList(key);
    }
    // Preferences whose file cannot be written (its folder is a file).
    void breakPreferences() {
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        if (blocker.open(QIODevice::WriteOnly))
            blocker.close();
        preferences =
            std::make_shared<IniPreferences>(dir.filePath(QStringLiteral("blocker/preferences.ini")));
        platform().setPreferences(preferences);
    }
};

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray fixtureBytes(const QString& name) {
    return readAll(QStringLiteral(SCANVO_FIXTURES_DIR "/records/") + name);
}

// Starts an asynchronous operation and waits for its completion (the event loop runs
// meanwhile). A completion that never comes is a failure of its own.
template <typename T>
Result<T> await(const std::function<void(QObject*, Completion<T>)>& start) {
    QObject context;
    QList<Result<T>> out;
    start(&context, [&](Result<T> r) { out.append(std::move(r)); });
    if (!QTest::qWaitFor([&] { return !out.isEmpty(); }, 10000))
        return Result<T>::failure(QStringLiteral("the operation did not complete"));
    return out.takeFirst();
}

inline Status<> awaitStatus(const std::function<void(QObject*, StatusCompletion)>& start) {
    return await<Done>(start);
}

} // namespace scanvo::test
