#pragma once

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QLocalSocket;

namespace scanvo::test {

class GatewayProcess;

// One row of a list in view: the texts its model holds for it, whether it holds a picture.
struct ShownItem {
    int row = 0;
    QRect rect;
    QStringList texts;
    bool picture = false;
};

// One widget as the running program reports it (places in screen coordinates).
struct ShownWidget {
    QString name;
    QString className;
    QString text;
    QString selectedText;
    QString accessibleName;
    QRect rect;
    bool focus = false;
    bool enabled = true;
    bool button = false;
    bool textFits = true;
    std::optional<bool> checked;
    QList<ShownItem> items; // lists only
};

// The gateway's data folder with some of ServerStatus' answer changed.
class GatewayData {
public:
    explicit GatewayData(const QJsonObject& changes);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QByteArray fileBytes(const QString& path);

// The Windows program under Wine: an installed tree's RaznuScanvo.exe, the Wine prefix it runs
// in (whose user folders are folders of its own, never links into a home), and the bridge that
// carries the test socket's lines between a pipe inside Wine and this process.
struct WineTarget {
    QString program;
    QString prefix;
    QString bridge;
};

// The real RaznuScanvo of the build tree as a user meets it: its own home, documents,
// settings and runtime folders (kept across starts, like one machine), a settings file that
// points at a gateway, the picker's test seam on a committed picture, and a look inside
// through the program's test socket. Input goes through the X server with xdotool, the way a
// user's clicks and keys arrive. Under Wine the same, with the user's folders of the prefix
// emptied first.
class ProgramRun {
public:
    ProgramRun();
    explicit ProgramRun(const WineTarget& wine);
    ~ProgramRun(); // kills a program still running

    // The gateway the next start talks to.
    void setGateway(const QString& origin, const QByteArray& signingKey, const QByteArray& clientToken);
    void setPickedImage(const QString& path) { m_pickedImage = path; }

    bool start(const QStringList& arguments = {});
    QProcess& process() { return *m_process; }
    // A further start of the same installation beside the running one; nothing is read from it.
    std::unique_ptr<QProcess> startAnother(const QStringList& arguments = {}) const;

    QList<ShownWidget> widgets();
    std::optional<ShownWidget> find(const QString& name);
    QList<ShownWidget> findAll(const QString& name);
    // The first visible widget whose text is exactly `text`.
    std::optional<ShownWidget> findText(const QString& text);
    QString clipboardText();
    // Saves the main window's picture as <build>/screenshots/e2e/<name>.png (under Wine in
    // screenshots/wine-app/) and loads it.
    QImage screenshot(const QString& name);

    void click(const ShownWidget& widget);
    void click(const QString& name);
    void clickAt(const QRect& screenRect);
    void pointAt(const ShownWidget& widget);
    // Presses the left button at `from`, moves to `to` in steps and releases it there.
    void drag(const QPoint& from, const QPoint& to);
    // X key names ("Tab", "Return", "Escape", "ctrl+c").
    void key(const QString& keys);

    QString documentsFile(const QString& name) const;
    QString preferencesFile() const;
    QString appDataFolder() const;
    QString error() const { return m_error; }

private:
    QJsonObject ask(const QJsonObject& request);
    QJsonObject askLine(const QByteArray& line);
    // A place the program reported, on the X server's screen.
    QPoint toScreen(const QPoint& reported);
    QProcessEnvironment environment() const;
    std::unique_ptr<QProcess> launch(const QProcessEnvironment& env, const QStringList& arguments = {}) const;
    bool connectToDriver();
    bool connectThroughBridge();
    void closeLink();
    // A path of this machine as the program sees it (under Wine, on its drive Z:).
    QString programPath(const QString& path) const;
    QString userFolder() const;

    QTemporaryDir m_dir;
    std::optional<WineTarget> m_wine;
    QString m_pickedImage;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QIODevice> m_link; // the test socket, or the bridge's standard streams
    QString m_error;
};

// Points the run at `gateway` and starts the program.
bool startAgainst(ProgramRun& run, const GatewayProcess& gateway, const QStringList& arguments = {});

// From the splash screen on its retry: Escape opens the exit dialog (screenshot `screenshotName`),
// "خیر" keeps the program, Escape again and "بله" ends it. A failed check fails the calling test
// (check QTest::currentTestFailed() after the call).
void leaveThroughExitDialog(ProgramRun& run, const QString& screenshotName);

} // namespace scanvo::test
