#pragma once

#include "core/common/async.h"
#include "core/common/result.h"
#include "core/records/record_file.h"
#include "core/records/record_operation_queue.h"
#include "core/records/record_time.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace scanvo {

// What OcrDatabase and NotificationDatabase share: one record file in the user's documents
// folder, opened by `init`, and a queue that applies their operations one at a time in the
// order asked. Every operation completes later on its context object, with its result or a
// failure with a message; an operation asked for while the store is not open fails.
class RecordDatabase : public QObject {
public:
    // Opens the file when it is not open yet. Calls that overlap share one opening and its
    // outcome. The file is read on Qt's thread pool (a large history takes longer than a
    // frame); the operations asked meanwhile wait for it.
    void init(QObject* context, StatusCompletion done);
    ~RecordDatabase() override;

    bool isOpen() const { return m_opened; }
    void setClockForTesting(RecordClock clock) { m_clock = std::move(clock); }

protected:
    RecordDatabase(QString storeName, QString fileName, QStringList fieldOrder);

    // Queues `work`, which runs on the open file (`m_db`), and delivers its result.
    template <typename T>
    void run(QObject* context, Completion<T> done, std::function<Result<T>()> work) {
        QPointer<QObject> guard(context);
        m_queue.enqueue([this, guard, done = std::move(done), work = std::move(work)] {
            Result<T> result = m_opened ? work() : Result<T>::failure(notOpen());
            if (guard)
                deliverLater<Result<T>>(guard.data(), done, std::move(result));
        });
    }

    // Closes the file and opens it again, so that what another opener wrote becomes visible.
    // Queued like every operation: what was asked before runs first, what is asked after
    // waits for the file to be open again.
    void reopen(QObject* context, StatusCompletion done);
    Status<> reopenNow();

    qint64 now() const { return m_clock(); }
    const QString& storeName() const { return m_storeName; }

    std::unique_ptr<RecordFile> m_db;
    bool m_opened = false;

private:
    struct Waiter {
        QPointer<QObject> context;
        StatusCompletion done;
    };
    Status<> openIfNeeded();
    // The file object for the store's file, not yet opened.
    Result<std::unique_ptr<RecordFile>> fileToOpen() const;
    void openOffThread(const std::shared_ptr<std::vector<Waiter>>& waiters, std::function<void()> finished);
    QString notOpen() const;

    QString m_storeName;
    QString m_fileName;
    QStringList m_fieldOrder;
    RecordClock m_clock;
    RecordOperationQueue m_queue;
    std::shared_ptr<std::vector<Waiter>> m_sharedOpening;
    // The file being read on the pool, and that work (waited for if the store goes first).
    std::unique_ptr<RecordFile> m_opening;
    QFuture<QString> m_openWork;
};

} // namespace scanvo
