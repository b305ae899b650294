#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

namespace scanvo {

// The pages of a PDF document of more than one page, as thumbnails to choose the one to
// convert. Pushed on the window's Navigator; it pops with the chosen page's index (from 0),
// or with nothing when the user goes back. The thumbnails are rendered off the user-interface
// thread and fill in as they come.
class PdfPageChooser : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 120;

    PdfPageChooser(const QString& path, int pageCount, QWidget* parent = nullptr);

private:
    void choose(int page);

    QListWidget* m_pages = nullptr;
};

} // namespace scanvo
