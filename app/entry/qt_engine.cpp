#include "entry/qt_engine.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace scanvo::entry {

QtEngine::QtEngine(QString dataFolder, QString assetsFolder, std::vector<std::string> arguments)
    : m_dataFolder(std::move(dataFolder))
    , m_assetsFolder(std::move(assetsFolder))
    , m_arguments(std::move(arguments)) {}

QtEngine::~QtEngine() = default;

bool QtEngine::start() {
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    m_argv.clear();
    m_argv.push_back(m_programName.data());
    for (std::string& argument : m_arguments)
        m_argv.push_back(argument.data());
    m_argc = static_cast<int>(m_argv.size());
    m_argv.push_back(nullptr);

#ifndef Q_OS_WIN
    // Without a display QApplication aborts the process; the host gets an answer instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qWarning("RaznuScanvo engine: no display to open the window on (DISPLAY is not set)");
        return false;
    }
#endif
    m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    // The main window alone decides when the run ends (see ViewController::setQuitOnClose).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (a text field's menu, standard buttons) in the interface's language,
    // where Qt's translations are installed.
    auto* translator = new QTranslator(m_application.get());
    if (translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    return true;
}

QStringList QtEngine::entryArguments() const {
    QStringList arguments;
    for (const std::string& argument : m_arguments)
        arguments.append(QString::fromStdString(argument));
    return arguments;
}

} // namespace scanvo::entry
