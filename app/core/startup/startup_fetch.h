#pragma once

#include "core/common/async.h"
#include "core/gateway/gateway_client.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>

namespace scanvo {

class AppContext;

// The startup data fetch: the command ServerStatus, and where every field of its answer goes.
//
// It completes with the decoded answer, or with a failure (the message is for the diagnostic
// line) when there is no usable answer. An answer whose "Status" is not "Active" is given back
// unchanged with nothing stored. Otherwise the news items are taken into the notification store
// (skipping deleted ids and expired items), the installation identifier, the run's values and
// the globals are stored, in that order; a failure part way leaves what was stored before it.
class StartupFetch : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>; // the local time now

    struct Options {
        GatewayConfig gateway;
        std::chrono::milliseconds deadline = GatewayClient::defaultDeadline;
        Clock now = [] { return QDateTime::currentDateTime(); };
        // Called after news items were taken in, so that the unread state follows them.
        std::function<void()> newsTakenIn;
        // The environment asset loaded before the request; an empty path means the shipped one.
        QString environmentFile;
    };

    StartupFetch(AppContext& context, Options options, QObject* parent = nullptr);

    void run(QObject* context, Completion<QJsonObject> done);

private:
    void handleAnswer(const GatewayResponse& response);
    void takeInNews(const QJsonArray& news, qsizetype index);
    void storeTheRest();
    void finish(Result<QJsonObject> result);

    AppContext& m_app;
    Options m_options;
    GatewayClient* m_client;
    QJsonObject m_answer;
    QSet<QString> m_deletedIds;
    QDateTime m_now;
    QPointer<QObject> m_context;
    Completion<QJsonObject> m_done;
};

} // namespace scanvo
