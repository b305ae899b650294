#include "support/scriptable_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace scanvo::test {

namespace {

constexpr qint64 maxHeadSize = 64 * 1024;

QByteArray usualReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Content Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool bodyForbidden(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

QString percentDecoded(QByteArray text) {
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// The value of `name` among the ;-separated parameters of a header value; quoted values lose
// their quotes (backslash escapes are honoured).
std::optional<QByteArray> headerParameter(const QByteArray& value, const QByteArray& name) {
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        while (i < value.size() && value.at(i) == ' ')
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        if (eq < 0)
            return std::nullopt;
        const QByteArray key = value.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        QByteArray parsed;
        if (j < value.size() && value.at(j) == '"') {
            ++j;
            while (j < value.size() && value.at(j) != '"') {
                if (value.at(j) == '\\' && j + 1 < value.size())
                    ++j;
                parsed.append(value.at(j));
                ++j;
            }
            j = value.indexOf(';', j);
        } else {
            const qsizetype end = value.indexOf(';', j);
            parsed = value.mid(j, end < 0 ? -1 : end - j).trimmed();
            j = end;
        }
        if (key == name.toLower())
            return parsed;
        i = j;
    }
    return std::nullopt;
}

HeaderList parseHeaderLines(const QList<QByteArray>& lines) {
    HeaderList headers;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QByteArray findHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

QList<RecordedPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<RecordedPart> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break;
        if (body.mid(at, 2) == "\r\n")
            at += 2;
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (next < 0)
            break;
        const QByteArray whole = body.mid(at, next - at);
        const qsizetype headEnd = whole.indexOf("\r\n\r\n");
        const QByteArray head = headEnd < 0 ? whole : whole.left(headEnd);
        RecordedPart part;
        part.value = headEnd < 0 ? QByteArray() : whole.mid(headEnd + 4);
        const HeaderList headers = parseHeaderLines(head.split('\n'));
        part.disposition = findHeader(headers, "Content-Disposition");
        part.contentType = findHeader(headers, "Content-Type");
        part.name = QString::fromUtf8(headerParameter(part.disposition, "name").value_or(QByteArray()));
        if (const auto file = headerParameter(part.disposition, "filename")) {
            part.isFile = true;
            part.rawFileName = *file;
            part.fileName = QString::fromUtf8(*file);
        }
        parts.append(part);
        at = next + 2;
    }
    return parts;
}

} // namespace

ScriptedAnswer ScriptedAnswer::json(int status, const QByteArray& body) {
    return text(status, body, "application/json");
}

ScriptedAnswer ScriptedAnswer::text(int status, const QByteArray& body, const QByteArray& contentType) {
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.headers.append({"Content-Type", contentType});
    return answer;
}

ScriptedAnswer ScriptedAnswer::reset() {
    ScriptedAnswer answer;
    answer.mode = Mode::Reset;
    return answer;
}

ScriptedAnswer ScriptedAnswer::raw(const QByteArray& bytes) {
    ScriptedAnswer answer;
    answer.mode = Mode::Raw;
    answer.body = bytes;
    return answer;
}

ScriptedAnswer ScriptedAnswer::noAnswer() {
    ScriptedAnswer answer;
    answer.mode = Mode::NoAnswer;
    return answer;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

int RecordedRequest::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

QStringList RecordedRequest::formFieldNames() const {
    QStringList names;
    for (const auto& field : formFields)
        names.append(field.first);
    return names;
}

QString RecordedRequest::formField(const QString& name) const {
    for (const auto& field : formFields)
        if (field.first == name)
            return field.second;
    return QString();
}

QStringList RecordedRequest::partNames() const {
    QStringList names;
    for (const auto& part : parts)
        names.append(part.name);
    return names;
}

struct ScriptableServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool inBody = false;
    bool chunked = false;
    bool stalled = false;
    bool busy = false; // an answer is being prepared or sent
    qint64 contentLength = 0;
    RecordedRequest request;
    std::optional<ScriptedAnswer> earlyAnswer;
};

ScriptableServer::ScriptableServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_default(ScriptedAnswer::json(200, "{}")) {
    connect(m_server, &QTcpServer::newConnection, this, &ScriptableServer::onNewConnection);
}

ScriptableServer::~ScriptableServer() = default;

bool ScriptableServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ScriptableServer::port() const {
    return m_server->serverPort();
}

QUrl ScriptableServer::origin() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void ScriptableServer::enqueue(ScriptedAnswer answer) {
    m_queue.push_back(std::move(answer));
}

void ScriptableServer::setDefaultAnswer(ScriptedAnswer answer) {
    m_default = std::move(answer);
}

void ScriptableServer::setResponder(std::function<ScriptedAnswer(const RecordedRequest&)> responder) {
    m_responder = std::move(responder);
}

ScriptedAnswer ScriptableServer::nextAnswer(const RecordedRequest& request) {
    if (m_responder)
        return m_responder(request);
    if (!m_queue.empty()) {
        ScriptedAnswer answer = std::move(m_queue.front());
        m_queue.pop_front();
        return answer;
    }
    return m_default;
}

void ScriptableServer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        socket->setParent(this);
        // A small read buffer, so that a stalled body backs up into the client.
        socket->setReadBufferSize(64 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection.get()); });
        // The lambda above holds the connection state; it goes with the socket.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool ScriptableServer::parseHead(Connection* c) {
    const qsizetype end = c->buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (c->buffer.size() > maxHeadSize)
            c->socket->abort();
        return false;
    }
    const QList<QByteArray> lines = c->buffer.left(end).split('\n');
    c->buffer.remove(0, end + 4);
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    request.version = requestLine.value(2);
    request.headers = parseHeaderLines(lines.mid(1));
    c->request = request;
    c->chunked = request.header("Transfer-Encoding").toLower().contains("chunked");
    c->contentLength = request.header("Content-Length").toLongLong();
    c->inBody = true;
    ++m_started;
    emit requestStarted();

    // A stalling answer must be known before the body is read.
    if (!m_responder) {
        if (!m_queue.empty() && m_queue.front().stallBody) {
            c->earlyAnswer = std::move(m_queue.front());
            m_queue.pop_front();
        } else if (m_queue.empty() && m_default.stallBody) {
            c->earlyAnswer = m_default;
        }
        if (c->earlyAnswer)
            c->stalled = true;
    }
    return true;
}

void ScriptableServer::readFrom(Connection* c) {
    if (!c->socket)
        return;
    for (;;) {
        if (c->busy || c->stalled)
            return;
        c->buffer.append(c->socket->readAll());
        if (!c->inBody && !parseHead(c))
            return;
        if (c->stalled)
            return;

        QByteArray body;
        if (c->chunked) {
            // Decode as far as the buffer allows; wait for more when a chunk is incomplete.
            QByteArray decoded;
            qsizetype at = 0;
            bool complete = false;
            for (;;) {
                const qsizetype lineEnd = c->buffer.indexOf("\r\n", at);
                if (lineEnd < 0)
                    break;
                bool ok = false;
                const qint64 size =
                    c->buffer.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok) {
                    c->socket->abort();
                    return;
                }
                if (size == 0) {
                    const qsizetype trailerEnd = c->buffer.indexOf("\r\n\r\n", lineEnd);
                    if (trailerEnd < 0 && c->buffer.mid(lineEnd, 4) != "\r\n\r\n")
                        break;
                    at = (trailerEnd < 0 ? lineEnd : trailerEnd) + 4;
                    complete = true;
                    break;
                }
                if (c->buffer.size() < lineEnd + 2 + size + 2)
                    break;
                decoded.append(c->buffer.mid(lineEnd + 2, size));
                at = lineEnd + 2 + size + 2;
            }
            if (!complete)
                return;
            body = decoded;
            c->buffer.remove(0, at);
        } else {
            if (c->buffer.size() < c->contentLength)
                return;
            body = c->buffer.left(c->contentLength);
            c->buffer.remove(0, c->contentLength);
        }

        RecordedRequest request = c->request;
        request.body = body;
        const QByteArray type = request.header("Content-Type");
        if (type.toLower().startsWith("application/x-www-form-urlencoded")) {
            for (const QByteArray& pair : body.split('&')) {
                if (pair.isEmpty())
                    continue;
                const qsizetype eq = pair.indexOf('=');
                request.formFields.append({percentDecoded(eq < 0 ? pair : pair.left(eq)),
                                           eq < 0 ? QString() : percentDecoded(pair.mid(eq + 1))});
            }
        } else if (type.toLower().startsWith("multipart/form-data")) {
            if (const auto boundary = headerParameter(type, "boundary"))
                request.parts = parseMultipart(body, *boundary);
        }
        c->inBody = false;
        const ScriptedAnswer chosen = c->earlyAnswer ? *c->earlyAnswer : nextAnswer(request);
        c->earlyAnswer.reset();
        dispatch(c, request, chosen);
    }
}

void ScriptableServer::dispatch(Connection* c, RecordedRequest request, const ScriptedAnswer& chosen) {
    m_requests.append(std::move(request));
    emit requestArrived(int(m_requests.size()) - 1);
    c->busy = true;
    if (chosen.delayMs > 0) {
        QPointer<QTcpSocket> socket = c->socket;
        QTimer::singleShot(chosen.delayMs, this, [this, c, socket, chosen] {
            if (socket)
                answer(c, chosen);
        });
    } else {
        answer(c, chosen);
    }
}

void ScriptableServer::answer(Connection* c, const ScriptedAnswer& a) {
    QTcpSocket* socket = c->socket;
    switch (a.mode) {
    case ScriptedAnswer::Mode::Reset:
        socket->abort();
        return;
    case ScriptedAnswer::Mode::NoAnswer:
        return;
    case ScriptedAnswer::Mode::Raw:
        socket->write(a.body);
        socket->disconnectFromHost();
        return;
    case ScriptedAnswer::Mode::Answer:
    case ScriptedAnswer::Mode::SlowBody:
        break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' +
                      (a.reason.isNull() ? usualReason(a.status) : a.reason) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : a.headers) {
        head += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    const bool withBody = !bodyForbidden(a.status);
    if (!hasLength && withBody)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    head += "\r\n";
    if (a.mode == ScriptedAnswer::Mode::SlowBody) {
        socket->write(head);
        sendSlowly(c, withBody ? a.body : QByteArray(), a.slowIntervalMs);
        return;
    }
    socket->write(head + (withBody ? a.body : QByteArray()));
    c->busy = false;
    // The next request on this connection may already be waiting.
    QTimer::singleShot(0, this, [this, c, guard = QPointer<QTcpSocket>(socket)] {
        if (guard)
            readFrom(c);
    });
}

void ScriptableServer::sendSlowly(Connection* c, QByteArray rest, int intervalMs) {
    if (!c->socket)
        return;
    if (rest.isEmpty()) {
        c->busy = false;
        return;
    }
    c->socket->write(rest.left(1));
    QTimer::singleShot(intervalMs, this,
                       [this, c, guard = QPointer<QTcpSocket>(c->socket), rest, intervalMs] {
                           if (guard)
                               sendSlowly(c, rest.mid(1), intervalMs);
                       });
}

} // namespace scanvo::test
