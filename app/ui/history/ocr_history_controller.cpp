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
    changeStore(
        u"deleting a conversion record: "_s,
        [this, idText](StatusCompletion changed) { m_store.removewithID(idText, this, std::move(changed)); },
        std::move(done));
}

void OcrHistoryController::deleteAll(StatusCompletion done) {
    changeStore(
        u"deleting every conversion record: "_s,
        [this](StatusCompletion changed) { m_store.deleteAll(this, std::move(changed)); }, std::move(done));
}

void OcrHistoryController::changeStore(const QString& what, std::function<void(StatusCompletion)> operation,
                                       StatusCompletion done) {
    const auto fail = [what, done](const QString& why) {
        writeDiagnostic(what + why);
        done(scanvo::failed(why));
    };
    whenOpen(
        [operation = std::move(operation), done, fail] {
            operation([done, fail](Status<> changed) {
                if (!changed.ok())
                    return fail(changed.error());
                done(changed);
            });
        },
        fail);
}

} // namespace scanvo
