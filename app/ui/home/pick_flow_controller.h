#pragma once

#include "core/capture/crop_selection.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace scanvo {

class AppContext;

// The result of picking a file: both fields absent when the dialog was cancelled.
struct ImageData {
    std::optional<QByteArray> imageBytes;
    std::optional<QString> fileName; // without folder
};

// The home page's way from a picture to the upload sheet: a file picked, dropped or pasted
// (read off the user-interface thread, up to PictureFile::maxBytes; a PDF document first gives
// the picture of one of its pages), a pasted picture or a region of the screen; then the crop
// page, the cut behind a modal card, and the sheet. One flow at a time: while one runs, others
// are refused. The page only forwards what the user did; the routes are shown on the page's
// navigator, and the flow ends quietly once the page has gone.
class PickFlowController : public QObject {
    Q_OBJECT
public:
    PickFlowController(AppContext& context, QWidget* page);

    // From the start until the sheet has gone (or the flow stopped on the way).
    bool isRunning() const { return m_running; }

    // The file picker's choice; the page passes "Gallery".
    void pickImage(const QString& source);
    // Asks the file picker for one image and reads it; an ImageData with both fields absent
    // when nothing was chosen or it could not be used (said so where the user should know).
    void browseImage(const QString& source, std::function<void(ImageData)> done);
    // A file dropped on the page or pasted: a PDF document or a picture.
    void openFile(const QString& path);
    // A picture pasted from the clipboard, taken as "clipboard.png".
    void openImage(const QImage& image);
    // A region of the screen, taken as "screen.png": the crop page opens with its start
    // button focused.
    void captureScreen();

signals:
    // The flow has ended, however it did.
    void ended();

private:
    bool begin();
    void readFile(const QString& path, const QString& fileName, std::function<void(ImageData)> done);
    void readPicture(const QString& path, const QString& fileName, std::function<void(ImageData)> done);
    void cropPicked(ImageData picked);
    void cropAndConvert(QByteArray imageBytes, QString fileName, bool focusStart = false);
    void cut(const QByteArray& imageBytes, const QString& fileName, const CropSelection& selection);
    void end();

    AppContext& m_context;
    QPointer<QWidget> m_page;
    bool m_running = false;
};

} // namespace scanvo
