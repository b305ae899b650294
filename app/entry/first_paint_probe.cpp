#include "entry/first_paint_probe.h"

#include "entry/view_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace scanvo::entry {

FirstPaintProbe* FirstPaintProbe::installIfRequested(QWidget* view, ViewController* controller) {
    const QString path = qEnvironmentVariable("SCANVO_FIRST_PAINT_LOG");
    if (path.isEmpty())
        return nullptr;
    auto* probe = new FirstPaintProbe(view, controller, path);
    probe->setParent(controller);
    return probe;
}

FirstPaintProbe::FirstPaintProbe(QWidget* view, ViewController* controller, QString path)
    : m_view(view)
    , m_controller(controller)
    , m_path(std::move(path)) {
    if (QWindow* window = m_view->window()->windowHandle())
        window->installEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the window handles the expose, i.e. before its first paint.
    if (!m_recorded && event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window != nullptr && window->isExposed()) {
            m_recorded = true;
            record();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintProbe::record() {
    // The steady clock is the system's monotonic one, which a benchmark outside can read too.
    const qint64 steadyUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    QWidget* window = m_view->window();
    QJsonArray visibleWidgets;
    const QList<QWidget*> descendants = m_view->findChildren<QWidget*>();
    for (QWidget* widget : descendants) {
        if (widget->isVisibleTo(window) && !widget->size().isEmpty()) {
            visibleWidgets.append(widget->objectName().isEmpty()
                                      ? QString::fromLatin1(widget->metaObject()->className())
                                      : widget->objectName());
        }
    }
    QJsonArray arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.append(argument);
    QJsonArray services;
    for (const std::string& name : m_controller->attachedServices())
        services.append(QString::fromStdString(name));

    const QString picture = m_path + QStringLiteral(".png");
    window->grab().save(picture);

    const QRect geometry = window->geometry();
    const QJsonObject record{
        {QStringLiteral("title"), window->windowTitle()},
        {QStringLiteral("x"), geometry.x()},
        {QStringLiteral("y"), geometry.y()},
        {QStringLiteral("width"), geometry.width()},
        {QStringLiteral("height"), geometry.height()},
        {QStringLiteral("visibleWidgets"), visibleWidgets},
        {QStringLiteral("arguments"), arguments},
        {QStringLiteral("services"), services},
        {QStringLiteral("framesBeforeExpose"), m_framesBeforeExpose},
        {QStringLiteral("picture"), picture},
        {QStringLiteral("steadyClockUs"), steadyUs},
    };
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

} // namespace scanvo::entry
