#include "desktop/dialog_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace scanvo {

QString DialogFilePicker::imageFilter() {
    QStringList patterns;
    for (const QString& extension : imageExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    return QStringLiteral("Images (") + patterns.join(u' ') + u')';
}

void DialogFilePicker::pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) {
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(imageFilter());
    QPointer<QObject> guard(context);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [guard, done, answered](const QString& path) {
                         *answered = true;
                         if (guard && done)
                             done(PickedFile{QFileInfo(path).fileName(), path});
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, done, answered] {
        if (!*answered && guard && done)
            done(std::nullopt);
    });
    dialog->open();
}

void DialogFilePicker::pickSaveTarget(QObject* context, const QString& folder, const QString& suggestedName,
                                      const QStringList& filters,
                                      std::function<void(std::optional<SaveTarget>)> done) {
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    dialog->setNameFilters(filters);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    dialog->selectFile(suggestedName);
    QPointer<QObject> guard(context);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [dialog, guard, done, answered](const QString& path) {
                         *answered = true;
                         if (guard && done)
                             done(SaveTarget{path, dialog->selectedNameFilter()});
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [guard, done, answered] {
        if (!*answered && guard && done)
            done(std::nullopt);
    });
    dialog->open();
}

} // namespace scanvo
