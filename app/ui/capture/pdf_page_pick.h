#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace scanvo {

class Navigator;

// One page of a picked PDF document, as the picture the pick flow goes on with.
struct PdfPagePicture {
    QByteArray png;   // the page at 300 dpi
    QString fileName; // "<document name>-<page>.png"
};

// Turns a picked PDF document into the picture of one page: opens it off the user-interface
// thread, shows its pages to choose from when it has more than one, and renders the chosen
// page at 300 dpi. A document that cannot be opened, is locked with a password or has no
// pages is said so in a Persian notice. `done` runs on the context's thread with the page, or
// with nothing (that notice, or the user went back), and not at all once the context has gone.
void pickPdfPage(Navigator* navigator, const QString& path, QObject* context,
                 std::function<void(std::optional<PdfPagePicture>)> done);

} // namespace scanvo
