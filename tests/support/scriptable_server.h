#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace scanvo::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// How the server answers one request.
struct ScriptedAnswer {
    enum class Mode {
        Answer,   // status line, headers and body at once (after the delay)
        SlowBody, // status line and headers, then the body one byte per `slowIntervalMs`
        Reset,    // close the connection without answering
        NoAnswer, // keep the connection open and never answer
        Raw,      // send `body` as it is, in place of a whole answer, then close
    };

    Mode mode = Mode::Answer;
    int status = 200;
    // The reason phrase; a null array means the usual phrase of the status.
    QByteArray reason;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    int slowIntervalMs = 1000;
    // Stop reading the request body once its headers have arrived: with the socket buffers
    // full, the client's upload stalls mid-body (for cancelling a running upload).
    bool stallBody = false;

    static ScriptedAnswer json(int status, const QByteArray& body);
    static ScriptedAnswer text(int status, const QByteArray& body, const QByteArray& contentType);
    static ScriptedAnswer reset();
    static ScriptedAnswer noAnswer();
    static ScriptedAnswer raw(const QByteArray& bytes);
};

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;
    QByteArray value;
    bool isFile = false;
    QByteArray rawFileName; // the filename parameter as it came, without its quotes
    QString fileName;       // the same read as UTF-8
    QByteArray contentType;
    QByteArray disposition; // the whole Content-Disposition value
};

// One request as it arrived.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray version;
    HeaderList headers;
    QByteArray body;
    // Filled when the body is application/x-www-form-urlencoded, in body order.
    QList<QPair<QString, QString>> formFields;
    // Filled when the body is multipart/form-data, in body order.
    QList<RecordedPart> parts;

    // The first header of that name (names compared without case), or a null array.
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
    QStringList formFieldNames() const;
    QString formField(const QString& name) const;
    QStringList partNames() const;
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port for tests. Each request is answered by
// the responder when one is set, else by the next queued answer, else by the default answer
// (200, "{}" as JSON). Everything that arrived is recorded.
class ScriptableServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptableServer(QObject* parent = nullptr);
    ~ScriptableServer() override;

    bool listen();
    quint16 port() const;
    QUrl origin() const; // http://127.0.0.1:<port>

    void enqueue(ScriptedAnswer answer);
    void setDefaultAnswer(ScriptedAnswer answer);
    void setResponder(std::function<ScriptedAnswer(const RecordedRequest&)> responder);

    // Complete requests, in the order they arrived.
    const QList<RecordedRequest>& requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    const RecordedRequest& lastRequest() const { return m_requests.constLast(); }
    // Requests whose headers arrived, complete or not.
    int startedCount() const { return m_started; }
    int connectionCount() const { return m_connections; }

signals:
    void requestStarted();
    void requestArrived(int index);

private:
    struct Connection;

    void onNewConnection();
    void readFrom(Connection* connection);
    bool parseHead(Connection* connection);
    void dispatch(Connection* connection, RecordedRequest request, const ScriptedAnswer& answer);
    void answer(Connection* connection, const ScriptedAnswer& answer);
    void sendSlowly(Connection* connection, QByteArray rest, int intervalMs);
    ScriptedAnswer nextAnswer(const RecordedRequest& request);

    QTcpServer* m_server;
    std::deque<ScriptedAnswer> m_queue;
    ScriptedAnswer m_default;
    std::function<ScriptedAnswer(const RecordedRequest&)> m_responder;
    QList<RecordedRequest> m_requests;
    int m_started = 0;
    int m_connections = 0;
};

} // namespace scanvo::test
