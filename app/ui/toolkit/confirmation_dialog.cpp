#include "ui/toolkit/confirmation_dialog.h"

#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/navigator.h"

namespace scanvo {

QString ConfirmationDialog::cancelLabel() {
    return QStringLiteral(u"لغو");
}

AppDialog* ConfirmationDialog::ask(QWidget* from, const QString& title, const QString& text,
                                   const QString& confirmLabel, QObject* context,
                                   std::function<void(bool confirmed)> done) {
    Navigator* navigator = Navigator::of(from);
    if (!navigator)
        return nullptr;
    auto* dialog = new AppDialog;
    dialog->setObjectName(QStringLiteral("confirmationDialog"));
    dialog->setTitle(title);
    dialog->setText(text);
    AppButton* cancel =
        dialog->addButton(cancelLabel(), AppButton::Variant::Text, AppButton::Tone::Muted, false);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    AppButton* confirm =
        dialog->addButton(confirmLabel, AppButton::Variant::Text, AppButton::Tone::Danger, true);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    navigator->showDialog(dialog, {}, context ? context : navigator,
                          [done = std::move(done)](const QVariant& r) {
                              if (done)
                                  done(r.toBool());
                          });
    return dialog;
}

AppDialog* ConfirmationDialog::askDeleteAll(QWidget* from, QObject* context,
                                            std::function<void()> confirmed) {
    return ask(from, QStringLiteral(u"حذف همه"),
               QStringLiteral(u"آیا مطمئن هستید که می\u200cخواهید همه موارد را حذف کنید؟"),
               QStringLiteral(u"حذف همه"), context, [confirmed = std::move(confirmed)](bool yes) {
                   if (yes && confirmed)
                       confirmed();
               });
}

} // namespace scanvo
