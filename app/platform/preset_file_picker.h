#pragma once

#include "platform/file_picker.h"

#include <memory>

namespace scanvo {

// A whole-program test seam: with SCANVO_TEST_PICKED_IMAGE naming a file, the file picker
// hands that file over instead of opening the system's dialog. Off unless the variable is set.
class PresetFilePicker : public FilePicker {
public:
    // Saving is not preset: `saving` (the system's dialog) asks where.
    PresetFilePicker(QString path, std::shared_ptr<FilePicker> saving);

    // The picker the variable asks for, or null when it is not set.
    static std::shared_ptr<FilePicker> fromEnvironment(std::shared_ptr<FilePicker> saving);

    void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) override;
    void pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                        const QStringList& filters,
                        std::function<void(std::optional<SaveTarget>)> done) override;

private:
    QString m_path;
    std::shared_ptr<FilePicker> m_saving;
};

} // namespace scanvo
