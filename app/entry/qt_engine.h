#pragma once

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace scanvo::entry {

// The engine of one run: the Qt application made from the entry arguments, and the folders
// of the project. A view controller takes it over and runs the application in its view.
class QtEngine {
public:
    QtEngine(QString dataFolder, QString assetsFolder, std::vector<std::string> arguments);
    ~QtEngine();
    QtEngine(const QtEngine&) = delete;
    QtEngine& operator=(const QtEngine&) = delete;

    // Makes the QApplication (once) with the entry arguments; false when Qt cannot start,
    // for example without a display.
    bool start();

    const QString& dataFolder() const { return m_dataFolder; }
    const QString& assetsFolder() const { return m_assetsFolder; }
    // The entry arguments as the application sees them (the application does not read them).
    QStringList entryArguments() const;

private:
    QString m_dataFolder;
    QString m_assetsFolder;
    std::vector<std::string> m_arguments;
    // QApplication keeps argc and argv by reference for its whole life.
    int m_argc = 0;
    std::vector<char*> m_argv;
    std::string m_programName = "RaznuScanvo";
    std::unique_ptr<QApplication> m_application;
};

} // namespace scanvo::entry
