#include "core/records/record_database.h"

#include "platform/documents_folder.h"
#include "platform/platform_services.h"

#include <QDir>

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
    m_queue.enqueue([this, waiters] {
        if (m_sharedOpening == waiters)
            m_sharedOpening.reset();
        const Status<> opened = openIfNeeded();
        for (Waiter& waiter : *waiters) {
            if (waiter.context)
                deliverLater<Status<>>(waiter.context.data(), std::move(waiter.done), opened);
        }
    });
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
    _db.reset();
    _opened = false;
    return openIfNeeded();
}

Status<> RecordDatabase::openIfNeeded() {
    if (_opened)
        return succeeded();
    const std::optional<QString> folder = PlatformServices::instance().documentsFolder().path();
    if (!folder || folder->isEmpty())
        return failed(QStringLiteral("the documents folder cannot be found"));
    if (!QDir().mkpath(*folder))
        return failed(QStringLiteral("the documents folder %1 cannot be created").arg(*folder));
    auto file = std::make_unique<RecordFile>(QDir(*folder).filePath(m_fileName),
                                             RecordFile::FieldOrders{{m_storeName, m_fieldOrder}});
    if (Status<> opened = file->open(); !opened)
        return opened;
    _db = std::move(file);
    _opened = true;
    return succeeded();
}

QString RecordDatabase::notOpen() const {
    return QStringLiteral("the %1 store is not open (init has not completed)").arg(m_storeName);
}

} // namespace scanvo
