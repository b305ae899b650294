#pragma once

#include "core/common/async.h"
#include "platform/file_picker.h"

namespace scanvo::test {

// A file picker that hands over the file it was given (or nothing, like a cancelled dialog),
// later on the context's thread, and counts how often it was opened; its save dialog answers
// with the target it was given.
class GivenFilePicker : public FilePicker {
public:
    explicit GivenFilePicker(std::optional<PickedFile> given = std::nullopt)
        : file(std::move(given)) {}

    void pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) override {
        ++opened;
        deliverLater<std::optional<PickedFile>>(context, std::move(done), file);
    }

    void pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                        const QStringList& filters,
                        std::function<void(std::optional<SaveTarget>)> done) override {
        ++saveOpened;
        askedFolder = folder;
        askedName = suggestedName;
        askedFilters = filters;
        deliverLater<std::optional<SaveTarget>>(context, std::move(done), saveTarget);
    }

    std::optional<PickedFile> file;
    int opened = 0;
    // The save dialog's answer (nothing: cancelled) and what it was asked with.
    std::optional<SaveTarget> saveTarget;
    int saveOpened = 0;
    QString askedFolder;
    QString askedName;
    QStringList askedFilters;
};

} // namespace scanvo::test
