#pragma once

#include "core/common/async.h"
#include "platform/file_picker.h"

namespace scanvo::test {

// A file picker that hands over the file it was given (or nothing, like a cancelled dialog),
// later on the context's thread, and counts how often it was opened.
class GivenFilePicker : public FilePicker {
public:
    explicit GivenFilePicker(std::optional<PickedFile> given = std::nullopt)
        : file(std::move(given)) {}

    void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) override {
        ++opened;
        deliverLater<std::optional<PickedFile>>(context, std::move(done), file);
    }

    std::optional<PickedFile> file;
    int opened = 0;
};

} // namespace scanvo::test
