#pragma once

#include "core/common/async.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace scanvo {

class OcrDatabase;

// The history page's way to the conversion store: each operation opens the store first and
// then runs, as one step for the page. Completions come later on this controller's thread,
// and not at all once it has gone (it belongs to its page). Failures are written as one
// diagnostic line here; the page says what the user should know.
class OcrHistoryController : public QObject {
    Q_OBJECT
public:
    OcrHistoryController(OcrDatabase& store, QObject* parent = nullptr)
        : QObject(parent)
        , m_store(store) {}

    // Every record, latest first.
    void loadRecords(Completion<QList<QJsonObject>> done);
    // Deletes the record(s) whose "id" is `idText`.
    void deleteRecord(const QString& idText, StatusCompletion done);
    void deleteAll(StatusCompletion done);

private:
    // Opens the store, then runs `operation`; a failed opening ends in `fail`.
    void whenOpen(std::function<void()> operation, std::function<void(const QString&)> fail);
    // Opens the store, runs `operation`, reports a failure as one diagnostic line starting with `what`.
    void changeStore(const QString& what, std::function<void(StatusCompletion)> operation,
                     StatusCompletion done);

    OcrDatabase& m_store;
};

} // namespace scanvo
