#pragma once

#include "platform/file_picker.h"

namespace scanvo {

// The system's open-file dialog, opened without blocking: the choice arrives through the
// completion once the dialog closes.
class DialogFilePicker : public FilePicker {
public:
    void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) override;
    void pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                        const QStringList& filters,
                        std::function<void(std::optional<SaveTarget>)> done) override;

    // The group "Images" with the nine extensions.
    static QString imageFilter();
    // The open dialog's filters: pictures and PDF documents together (chosen at first), then
    // "Images", then PDF alone.
    static QStringList openFilters();
};

} // namespace scanvo
