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

    // The dialog's filter: the group "Images" with the nine extensions.
    static QString imageFilter();
};

} // namespace scanvo
