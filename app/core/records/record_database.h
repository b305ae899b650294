#pragma once

#include "core/common/async.h"
#include "core/common/result.h"
#include "core/records/record_file.h"
#include "core/records/record_operation_queue.h"
#include "core/records/record_time.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scanvo {

class PlatformServices;

// What OcrDatabase and NotificationDatabase share: one record file in the user's documents
// folder, opened by `init`, and a queue that applies their operations one at a time in the
// order asked. Every operation completes later on its context object, with its result or a
// failure with a message; an operation asked for while the store is not open fails.
//
// The file is touched only on the store's own worker thread: opening (a large history takes
// longer than a frame to read), every write (each waits for its fdatasync) and compaction. An
// operation is reported only after its work there has ended, so a change is on disk when its
// completion runs, and the queue starts the next one only then.
class RecordDatabase : public QObject {
public:
    // Opens the file when it is not open yet. Calls that overlap share one opening and its
    // outcome; the operations asked meanwhile wait for it.
    void init(QObject* context, StatusCompletion done);
    ~RecordDatabase() override;

    bool isOpen() const { return m_opened; }
    // The clock that dates records and decides expiry (the system's unless replaced).
    void setClock(RecordClock clock) { m_clock = std::move(clock); }
    // Runs on the worker thread at each moment of writing (tests see where writes happen).
    void setPhaseObserver(std::function<void(RecordFilePhase)> observer);

protected:
    // The file lies in the documents folder of `platform`, asked for at each opening.
    RecordDatabase(PlatformServices& platform, QString storeName, QString fileName, QStringList fieldOrder);

    // Queues `work`, which runs on the open file (`m_db`) on the worker thread, and delivers its
    // result on the context's thread.
    template <typename T>
    void run(QObject* context, Completion<T> done, std::function<Result<T>()> work) {
        QPointer<QObject> guard(context);
        m_queue.enqueueAsync([this, guard, done = std::move(done),
                              work = std::move(work)](std::function<void()> finished) mutable {
            auto result = std::make_shared<std::optional<Result<T>>>();
            onWorker(
                [this, result, work = std::move(work)] {
                    result->emplace(m_opened ? work() : Result<T>::failure(notOpen()));
                },
                [guard, done = std::move(done), result, finished = std::move(finished)] {
                    if (guard)
                        deliverLater<Result<T>>(guard.data(), done, std::move(**result));
                    finished();
                });
        });
    }

    // Closes the file and opens it again, so that what another opener wrote becomes visible.
    // Queued like every operation: what was asked before runs first, what is asked after
    // waits for the file to be open again.
    void reopen(QObject* context, StatusCompletion done);
    // On the worker, inside an operation.
    Status<> reopenNow();

    qint64 now() const { return m_clock(); }
    const QString& storeName() const { return m_storeName; }
    PlatformServices& platform() const { return m_platform; }

    std::unique_ptr<RecordFile> m_db;
    std::atomic<bool> m_opened = false;

private:
    struct Waiter {
        QPointer<QObject> context;
        StatusCompletion done;
    };
    Status<> openIfNeeded();
    // The file object for the store's file, not yet opened.
    Result<std::unique_ptr<RecordFile>> fileToOpen() const;
    void open(const std::shared_ptr<std::vector<Waiter>>& waiters, std::function<void()> finished);
    // Runs `work` on the worker thread, then `then` on this object's thread.
    void onWorker(std::function<void()> work, std::function<void()> then);
    QString notOpen() const;

    PlatformServices& m_platform;
    QString m_storeName;
    QString m_fileName;
    QStringList m_fieldOrder;
    RecordClock m_clock;
    std::function<void(RecordFilePhase)> m_phaseObserver;
    RecordOperationQueue m_queue;
    std::shared_ptr<std::vector<Waiter>> m_sharedOpening;
    // One thread, so the file's operations never overlap; waited for when the store goes.
    QThreadPool m_worker;
};

} // namespace scanvo
