#pragma once

#include "core/common/async.h"
#include "core/common/result.h"
#include "platform/documents_folder.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"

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

// A documents folder inside the test's temporary folder.
class FolderDocuments : public DocumentsFolder {
public:
    explicit FolderDocuments(std::optional<QString> path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override { return m_path; }

private:
    std::optional<QString> m_path;
};

// Preferences held in memory; `failWrites` makes every write fail.
class MemoryPreferences : public Preferences {
public:
    std::optional<bool> readBool(const QString& key) override {
        return m_bools.contains(key) ? std::optional<bool>(m_bools.value(key)) : std::nullopt;
    }
    bool writeBool(const QString& key, bool value) override {
        if (failWrites)
            return false;
        m_bools.insert(key, value);
        return true;
    }
    std::optional<QStringList> readStringList(const QString& key) override {
        return m_lists.contains(key) ? std::optional<QStringList>(m_lists.value(key)) : std::nullopt;
    }
    bool writeStringList(const QString& key, const QStringList& value) override {
        if (failWrites)
            return false;
        m_lists.insert(key, value);
        return true;
    }
    bool failWrites = false;

private:
    QHash<QString, bool> m_bools;
    QHash<QString, QStringList> m_lists;
};

// Points the platform services at a fresh temporary documents folder and preferences.
struct RecordEnvironment {
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documents"));
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();

    RecordEnvironment() {
        PlatformServices::instance().setDocumentsFolder(std::make_shared<FolderDocuments>(documents));
        PlatformServices::instance().setPreferences(preferences);
    }
    QString file(const QString& name) const { return QDir(documents).filePath(name); }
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
