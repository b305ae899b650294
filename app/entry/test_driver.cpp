#include "entry/test_driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace scanvo::entry {

namespace {

QString textOf(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    const QVariant text = widget->property("text");
    return text.canConvert<QString>() ? text.toString() : QString();
}

QString selectedTextOf(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->textCursor().selectedText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->textCursor().selectedText();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->selectedText();
    return {};
}

// Whether a label's text has room in its box: one line as wide as its box at most, wrapped
// text no taller than its box.
bool labelTextFits(const QLabel* label) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return true;
    const QRect box = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height() + 1;
    const QStringList lines = label->text().split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
    return widest <= box.width() + 1;
}

// The rows of a list in view, as the model gives them: every text it holds for a row (its
// display text and the texts of its own roles) and whether it holds a picture.
QJsonArray itemsInView(const QAbstractItemView* view) {
    QJsonArray items;
    const QAbstractItemModel* model = view->model();
    if (model == nullptr)
        return items;
    const QRect shown = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect rect = view->visualRect(index);
        if (!rect.intersects(shown))
            continue;
        QJsonArray texts;
        bool picture = false;
        for (int role = Qt::UserRole; role <= Qt::UserRole + 32; ++role) {
            const QVariant value = model->data(index, role == Qt::UserRole ? int(Qt::DisplayRole) : role);
            if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
                texts.append(value.toString());
            else if (value.typeId() == QMetaType::QImage)
                picture = picture || !value.value<QImage>().isNull();
            else if (value.typeId() == QMetaType::QPixmap)
                picture = picture || !value.value<QPixmap>().isNull();
        }
        const QPoint origin = view->viewport()->mapToGlobal(rect.topLeft());
        items.append(QJsonObject{{QStringLiteral("row"), row},
                                 {QStringLiteral("x"), origin.x()},
                                 {QStringLiteral("y"), origin.y()},
                                 {QStringLiteral("width"), rect.width()},
                                 {QStringLiteral("height"), rect.height()},
                                 {QStringLiteral("texts"), texts},
                                 {QStringLiteral("picture"), picture}});
    }
    return items;
}

QJsonObject describe(const QWidget* widget) {
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QJsonObject entry{
        {QStringLiteral("name"), widget->objectName()},
        {QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className())},
        {QStringLiteral("x"), origin.x()},
        {QStringLiteral("y"), origin.y()},
        {QStringLiteral("width"), widget->width()},
        {QStringLiteral("height"), widget->height()},
        {QStringLiteral("focus"), widget->hasFocus()},
        {QStringLiteral("enabled"), widget->isEnabled()},
        {QStringLiteral("button"), widget->inherits("QAbstractButton")},
    };
    if (const QString text = textOf(widget); !text.isEmpty())
        entry.insert(QStringLiteral("text"), text);
    if (const QString selected = selectedTextOf(widget); !selected.isEmpty())
        entry.insert(QStringLiteral("selectedText"), selected);
    if (!widget->accessibleName().isEmpty())
        entry.insert(QStringLiteral("accessibleName"), widget->accessibleName());
    if (auto* label = qobject_cast<const QLabel*>(widget))
        entry.insert(QStringLiteral("textFits"), labelTextFits(label));
    if (auto* view = qobject_cast<const QAbstractItemView*>(widget))
        entry.insert(QStringLiteral("items"), itemsInView(view));
    if (auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
        entry.insert(QStringLiteral("checked"), button->isChecked());
    return entry;
}

QJsonArray visibleWidgets() {
    QJsonArray widgets;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible() || window->size().isEmpty())
            continue;
        widgets.append(describe(window));
        const QList<QWidget*> children = window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (child->isVisibleTo(window) && !child->size().isEmpty())
                widgets.append(describe(child));
        }
    }
    return widgets;
}

QWidget* mainWindow() {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->objectName() == u"engineView")
            return window;
    }
    return nullptr;
}

} // namespace

TestDriver* TestDriver::installIfRequested(QObject* parent) {
    const QString path = qEnvironmentVariable("SCANVO_TEST_DRIVER");
    if (path.isEmpty())
        return nullptr;
    return new TestDriver(path, parent);
}

TestDriver::TestDriver(const QString& path, QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Connected before listening: on Windows, listen() itself takes a client that opened the
    // pipe while the server was still making its instances, and announces it at once.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    if (!m_server->listen(path)) {
        qWarning("test driver: cannot listen on %s (%s)", qPrintable(path),
                 qPrintable(m_server->errorString()));
    }
}

void TestDriver::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto answerLines = [this, socket] {
        while (socket->canReadLine()) {
            const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
            socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
        }
        socket->flush();
    };
    connect(socket, &QLocalSocket::readyRead, this, answerLines);
    // A client that wrote before the program's loop first ran (a pipe on Windows) has its
    // request read already, and no readyRead follows for it.
    answerLines();
}

QJsonObject TestDriver::answer(const QJsonObject& request) const {
    const QString command = request.value(QStringLiteral("command")).toString();
    if (command == u"widgets")
        return {{QStringLiteral("widgets"), visibleWidgets()}};
    if (command == u"clipboard")
        return {{QStringLiteral("text"), QGuiApplication::clipboard()->text()}};
    if (command == u"grab") {
        QWidget* window = mainWindow();
        const QString path = request.value(QStringLiteral("path")).toString();
        const bool saved = window != nullptr && !path.isEmpty() && window->grab().save(path);
        return {{QStringLiteral("saved"), saved}};
    }
    return {{QStringLiteral("error"), QStringLiteral("unknown command")}};
}

} // namespace scanvo::entry
