#include "platform/keychain_key_backend.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <optional>

namespace scanvo {

namespace {

const QString service = QStringLiteral("RaznuScanvo");
const QString entry = QStringLiteral("encrypted-store-key");

// Runs the job and waits for it at most `wait`. A job that outlives the wait deletes itself
// when it ends; nothing waits for it any more.
std::optional<QKeychain::Error> run(QKeychain::Job* job, std::chrono::milliseconds wait) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    std::optional<QKeychain::Error> outcome;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        outcome = finished->error();
        loop.quit();
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

} // namespace

KeychainKeyBackend::KeychainKeyBackend(std::chrono::milliseconds wait)
    : m_wait(wait) {}

QString KeychainKeyBackend::name() const {
    return QStringLiteral("the system's credential store");
}

KeyBackend::Lookup KeychainKeyBackend::load() {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(entry);
    QByteArray key;
    QObject::connect(job, &QKeychain::Job::finished, job, [&key, job] {
        if (job->error() == QKeychain::NoError)
            key = QByteArray::fromBase64(job->textData().toLatin1());
    });
    const std::optional<QKeychain::Error> error = run(job, m_wait);
    if (error == QKeychain::NoError)
        return {Status::Found, key};
    if (error == QKeychain::EntryNotFound)
        return {Status::Missing, {}};
    return {Status::Unavailable, {}};
}

bool KeychainKeyBackend::save(const QByteArray& key) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(entry);
    job->setTextData(QString::fromLatin1(key.toBase64()));
    return run(job, m_wait) == QKeychain::NoError;
}

} // namespace scanvo
