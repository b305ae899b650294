#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QJsonObject;

namespace scanvo::entry {

// A whole-program test hook, off unless SCANVO_TEST_DRIVER names a socket path: a local
// socket (owner only) that answers, one JSON object per line, what the program shows: the
// visible widgets of its windows with their names, texts, places on the screen and focus, the
// clipboard's text, and a picture of the main window saved to a file. It only looks; the
// test's input reaches the program through the X server like a user's.
class TestDriver : public QObject {
    Q_OBJECT
public:
    static TestDriver* installIfRequested(QObject* parent);

private:
    TestDriver(const QString& path, QObject* parent);
    void serve(QLocalSocket* socket);
    QJsonObject answer(const QJsonObject& request) const;

    QLocalServer* m_server;
};

} // namespace scanvo::entry
