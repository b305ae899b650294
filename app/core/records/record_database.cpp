#include "core/records/record_database.h"

#include "platform/documents_folder.h"
#include "platform/platform_services.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace scanvo {

RecordDatabase::RecordDatabase(PlatformServices& platform, QString storeName, QString fileName,
                               QStringList fieldOrder)
    : m_platform(platform)
    , m_storeName(std::move(storeName))
    , m_fileName(std::move(fileName))
    , m_fieldOrder(std::move(fieldOrder))
    , m_clock(&RecordTime::systemMicroseconds) {
    m_worker.setMaxThreadCount(1);
}

RecordDatabase::~RecordDatabase() {
    // The worker may still be inside the file.
    m_worker.waitForDone();
}

void RecordDatabase::setPhaseObserver(std::function<void(RecordFilePhase)> observer) {
    m_phaseObserver = std::move(observer);
    if (m_db)
        m_db->setPhaseObserver(m_phaseObserver);
}

void RecordDatabase::onWorker(std::function<void()> work, std::function<void()> then) {
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    watcher->setFuture(QtConcurrent::run(&m_worker, std::move(work)));
}

void RecordDatabase::init(QObject* context, StatusCompletion done) {
    if (m_sharedOpening) {
        m_sharedOpening->push_back(Waiter{context, std::move(done)});
        return;
    }
    auto waiters = std::make_shared<std::vector<Waiter>>();
    waiters->push_back(Waiter{context, std::move(done)});
    m_sharedOpening = waiters;
    m_queue.enqueueAsync([this, waiters](std::function<void()> finished) {
        if (m_sharedOpening == waiters)
            m_sharedOpening.reset();
        open(waiters, std::move(finished));
    });
}

void RecordDatabase::open(const std::shared_ptr<std::vector<Waiter>>& waiters,
                          std::function<void()> finished) {
    auto opened = std::make_shared<std::optional<Status<>>>();
    onWorker([this, opened] { opened->emplace(openIfNeeded()); },
             [waiters, opened, finished = std::move(finished)] {
                 for (Waiter& waiter : *waiters) {
                     if (waiter.context)
                         deliverLater<Status<>>(waiter.context.data(), std::move(waiter.done), **opened);
                 }
                 finished();
             });
}

void RecordDatabase::reopen(QObject* context, StatusCompletion done) {
    // An init asked after this must see the file as the reopening leaves it.
    m_sharedOpening.reset();
    QPointer<QObject> guard(context);
    m_queue.enqueueAsync([this, guard, done = std::move(done)](std::function<void()> finished) mutable {
        auto reopened = std::make_shared<std::optional<Status<>>>();
        onWorker([this, reopened] { reopened->emplace(reopenNow()); },
                 [guard, done = std::move(done), reopened, finished = std::move(finished)] {
                     if (guard)
                         deliverLater<Status<>>(guard.data(), done, std::move(**reopened));
                     finished();
                 });
    });
}

Status<> RecordDatabase::reopenNow() {
    m_db.reset();
    m_opened = false;
    return openIfNeeded();
}

Result<std::unique_ptr<RecordFile>> RecordDatabase::fileToOpen() const {
    using Opening = Result<std::unique_ptr<RecordFile>>;
    const std::optional<QString> folder = m_platform.documentsFolder().path();
    if (!folder || folder->isEmpty())
        return Opening::failure(QStringLiteral("the documents folder cannot be found"));
    if (!QDir().mkpath(*folder))
        return Opening::failure(QStringLiteral("the documents folder %1 cannot be created").arg(*folder));
    return Opening::success(std::make_unique<RecordFile>(
        QDir(*folder).filePath(m_fileName), RecordFile::FieldOrders{{m_storeName, m_fieldOrder}}));
}

Status<> RecordDatabase::openIfNeeded() {
    if (m_opened)
        return succeeded();
    Result<std::unique_ptr<RecordFile>> file = fileToOpen();
    if (!file.ok())
        return failed(file.error());
    file.value()->setPhaseObserver(m_phaseObserver);
    if (Status<> opened = file.value()->open(); !opened)
        return opened;
    m_db = std::move(file.value());
    m_opened = true;
    return succeeded();
}

QString RecordDatabase::notOpen() const {
    return QStringLiteral("the %1 store is not open (init has not completed)").arg(m_storeName);
}

} // namespace scanvo
