#include "platform/keychain_key_backend.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace scanvo {

namespace {

const QString service = QStringLiteral("RaznuScanvo");
const QString entry = QStringLiteral("encrypted-store-key");

// What a credential-store exchange gave, shared between the caller and the thread that asks.
struct Exchange {
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<QKeychain::Error> error;
    QString text;
};

// Asks the credential store on a thread of its own and waits at most `wait` for the answer.
// A credential store can block the thread that talks to it (a session bus that never answers
// the handshake); such a thread is left behind, never waited for again.
std::optional<QKeychain::Error> exchange(std::optional<QString> textToWrite, QString* textRead,
                                         std::chrono::milliseconds wait) {
    auto shared = std::make_shared<Exchange>();
    std::thread([shared, textToWrite] {
        QEventLoop loop;
        QKeychain::Job* job = nullptr;
        if (textToWrite) {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(*textToWrite);
            job = write;
        } else {
            job = new QKeychain::ReadPasswordJob(service);
        }
        job->setKey(entry);
        job->setInsecureFallback(false);
        job->setAutoDelete(false);
        QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job->start();
        loop.exec();
        {
            std::lock_guard lock(shared->mutex);
            shared->error = job->error();
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                shared->text = read->textData();
        }
        delete job;
        shared->finished.notify_all();
    }).detach();

    std::unique_lock lock(shared->mutex);
    shared->finished.wait_for(lock, wait, [&] { return shared->error.has_value(); });
    if (textRead)
        *textRead = shared->text;
    return shared->error;
}

} // namespace

KeychainKeyBackend::KeychainKeyBackend(std::chrono::milliseconds wait)
    : m_wait(wait) {}

QString KeychainKeyBackend::name() const {
    return QStringLiteral("the system's credential store");
}

KeyBackend::Lookup KeychainKeyBackend::load() {
    QString text;
    const std::optional<QKeychain::Error> error = exchange(std::nullopt, &text, m_wait);
    if (error == QKeychain::NoError)
        return {Status::Found, QByteArray::fromBase64(text.toLatin1())};
    if (error == QKeychain::EntryNotFound)
        return {Status::Missing, {}};
    return {Status::Unavailable, {}};
}

bool KeychainKeyBackend::save(const QByteArray& key) {
    return exchange(QString::fromLatin1(key.toBase64()), nullptr, m_wait) == QKeychain::NoError;
}

} // namespace scanvo
