#include "core/records/record_database.h"

#include "platform/documents_folder.h"
#include "platform/platform_services.h"

#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace scanvo {

RecordDatabase::RecordDatabase(QString storeName, QString fileName, QStringList fieldOrder)
    : m_storeName(std::move(storeName))
    , m_fileName(std::move(fileName))
    , m_fieldOrder(std::move(fieldOrder))
    , m_clock(&RecordTime::systemMicroseconds) {}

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
        openOffThread(waiters, std::move(finished));
    });
}

RecordDatabase::~RecordDatabase() {
    // The pool may still be reading into m_opening.
    m_openWork.waitForFinished();
}

void RecordDatabase::openOffThread(const std::shared_ptr<std::vector<Waiter>>& waiters,
                                   std::function<void()> finished) {
    const auto deliver = [waiters](const Status<>& opened) {
        for (Waiter& waiter : *waiters) {
            if (waiter.context)
                deliverLater<Status<>>(waiter.context.data(), std::move(waiter.done), opened);
        }
    };
    if (m_opened) {
        deliver(succeeded());
        finished();
        return;
    }
    Result<std::unique_ptr<RecordFile>> file = fileToOpen();
    if (!file.ok()) {
        deliver(failed(file.error()));
        finished();
        return;
    }
    m_opening = std::move(file.value());
    RecordFile* opening = m_opening.get();
    m_openWork = QtConcurrent::run([opening]() -> QString {
        const Status<> opened = opening->open();
        return opened.ok() ? QString() : opened.error();
    });
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, deliver, finished] {
        const QString error = watcher->result();
        watcher->deleteLater();
        std::unique_ptr<RecordFile> openedFile = std::move(m_opening);
        if (error.isEmpty()) {
            m_db = std::move(openedFile);
            m_opened = true;
            deliver(succeeded());
        } else {
            deliver(failed(error));
        }
        finished();
    });
    watcher->setFuture(m_openWork);
}

void RecordDatabase::reopen(QObject* context, StatusCompletion done) {
    // An init asked after this must see the file as the reopening leaves it.
    m_sharedOpening.reset();
    QPointer<QObject> guard(context);
    m_queue.enqueue([this, guard, done = std::move(done)] {
        Status<> reopened = reopenNow();
        if (guard)
            deliverLater<Status<>>(guard.data(), done, std::move(reopened));
    });
}

Status<> RecordDatabase::reopenNow() {
    m_db.reset();
    m_opened = false;
    return openIfNeeded();
}

Result<std::unique_ptr<RecordFile>> RecordDatabase::fileToOpen() const {
    using Opening = Result<std::unique_ptr<RecordFile>>;
    const std::optional<QString> folder = PlatformServices::instance().documentsFolder().path();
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
