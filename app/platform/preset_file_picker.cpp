#include "platform/preset_file_picker.h"

#include "platform/diagnostics.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace scanvo {

PresetFilePicker::PresetFilePicker(QString path, std::shared_ptr<FilePicker> saving)
    : m_path(std::move(path))
    , m_saving(std::move(saving)) {}

std::shared_ptr<FilePicker> PresetFilePicker::fromEnvironment(std::shared_ptr<FilePicker> saving) {
    const QString path = qEnvironmentVariable("SCANVO_TEST_PICKED_IMAGE");
    if (path.isEmpty())
        return nullptr;
    writeDiagnostic(
        QStringLiteral("file picker: SCANVO_TEST_PICKED_IMAGE is set; every pick gives %1").arg(path));
    return std::make_shared<PresetFilePicker>(path, std::move(saving));
}

void PresetFilePicker::pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) {
    // Later, like the dialog, so that the caller never sees its answer within its own call.
    QPointer<QObject> guard(context);
    const QString path = m_path;
    QTimer::singleShot(0, context, [guard, done = std::move(done), path] {
        if (guard && done)
            done(PickedFile{QFileInfo(path).fileName(), path});
    });
}

void PresetFilePicker::pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                                      const QStringList& filters,
                                      std::function<void(std::optional<SaveTarget>)> done) {
    if (m_saving)
        m_saving->pickSaveTarget(context, folder, suggestedName, filters, std::move(done));
}

} // namespace scanvo
