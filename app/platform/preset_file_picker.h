#pragma once

#include "platform/file_picker.h"

namespace scanvo {

// A whole-program test seam: with SCANVO_TEST_PICKED_IMAGE naming a file, the file picker
// hands that file over instead of opening the system's dialog. Off unless the variable is set.
class PresetFilePicker : public FilePicker {
public:
    explicit PresetFilePicker(QString path);

    // The picker the variable asks for, or null when it is not set.
    static std::shared_ptr<FilePicker> fromEnvironment();

    void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) override;

private:
    QString m_path;
};

} // namespace scanvo
