#include "desktop/dialog_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace scanvo {

namespace {

QString patternsOf(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return patterns.join(u' ');
}

} // namespace

QString DialogFilePicker::imageFilter() {
    return QStringLiteral("Images (") + patternsOf(imageExtensions()) + u')';
}

QStringList DialogFilePicker::openFilters() {
    return {QStringLiteral("Images and PDF (") + patternsOf(imageExtensions() + documentExtensions()) + u')',
            imageFilter(), QStringLiteral("PDF (") + patternsOf(documentExtensions()) + u')'};
}

void DialogFilePicker::pickImage(QObject* context, std::function<void(std::optional<PickedFile>)> done) {
    auto* dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(openFilters());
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
