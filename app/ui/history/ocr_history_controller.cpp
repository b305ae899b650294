#include "ui/history/ocr_history_controller.h"

#include "core/records/ocr_database.h"
#include "platform/diagnostics.h"

using namespace Qt::StringLiterals;

namespace scanvo {

void OcrHistoryController::whenOpen(std::function<void()> operation,
                                    std::function<void(const QString&)> fail) {
    m_store.init(this, [operation = std::move(operation), fail = std::move(fail)](Status<> opened) {
        if (!opened.ok())
            return fail(opened.error());
        operation();
    });
}

void OcrHistoryController::loadRecords(Completion<QList<QJsonObject>> done) {
    const auto fail = [done](const QString& why) {
        writeDiagnostic(u"خطا در بارگذاری تبدیل  ها: "_s + why);
        done(Result<QList<QJsonObject>>::failure(why));
    };
    whenOpen(
        [this, done, fail] {
            m_store.getAllRecords(this, [done, fail](Result<QList<QJsonObject>> records) {
                if (!records.ok())
                    return fail(records.error());
                done(std::move(records));
            });
        },
        fail);
}

void OcrHistoryController::deleteRecord(const QString& idText, StatusCompletion done) {
    const auto fail = [done](const QString& why) {
        writeDiagnostic(u"deleting a conversion record: "_s + why);
        done(scanvo::failed(why));
    };
    whenOpen(
        [this, idText, done, fail] {
            m_store.removewithID(idText, this, [done, fail](Status<> removed) {
                if (!removed.ok())
                    return fail(removed.error());
                done(removed);
            });
        },
        fail);
}

void OcrHistoryController::deleteAll(StatusCompletion done) {
    const auto fail = [done](const QString& why) {
        writeDiagnostic(u"deleting every conversion record: "_s + why);
        done(scanvo::failed(why));
    };
    whenOpen(
        [this, done, fail] {
            m_store.deleteAll(this, [done, fail](Status<> removed) {
                if (!removed.ok())
                    return fail(removed.error());
                done(removed);
            });
        },
        fail);
}

} // namespace scanvo
