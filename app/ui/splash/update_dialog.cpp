#include "ui/splash/update_dialog.h"

#include "ui/toolkit/app_dialog.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>

namespace scanvo {

namespace {

const QColor kRed = colours::red700;

// The red box of a forced update: a warning icon and "آپدیت اجباری".
QWidget* forcedNotice() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("forcedUpdateNotice"));
    Theme::setPiece(box, Theme::Piece::WarningBox);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::material(QStringLiteral("warning"), kRed, 20));
    auto* label = new QLabel(QStringLiteral("آپدیت اجباری"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, kRed);
    label->setPalette(red);
    row->addWidget(icon);
    row->addWidget(label, 1);
    return box;
}

} // namespace

AppDialog* UpdateDialog::create(bool forced) {
    auto* dialog = new AppDialog;
    dialog->setObjectName(forced ? QStringLiteral("forcedUpdateDialog")
                                 : QStringLiteral("optionalUpdateDialog"));
    dialog->setTitleIcon(QStringLiteral("system_update"), colours::blue500);
    dialog->setTitle(QStringLiteral("آپدیت جدید"));
    dialog->setPreferredWidth(360);
    using V = AppButton::Variant;
    using T = AppButton::Tone;
    if (forced) {
        dialog->setText(QStringLiteral("این نسخه نرم افزار به طور کامل از کار افتاده است. برای ادامه "
                                       "استفاده، باید نسخه جدید را دانلود کنید."));
        dialog->addBodyWidget(forcedNotice());
        dialog->addButton(QStringLiteral("خروج"), V::Text, T::Muted, QStringLiteral("exit"));
        dialog->addButton(QStringLiteral("دریافت نسخه جدید"), V::Filled, T::Success, QStringLiteral("get"));
    } else {
        dialog->setText(QStringLiteral("نسخه جدید برنامه در دسترس است. آیا می\u200cخواهید آپدیت کنید؟"));
        dialog->addButton(QStringLiteral("دریافت نسخه جدید"), V::Filled, T::Success, QStringLiteral("get"));
        dialog->addButton(QStringLiteral("الان نه!"), V::Text, T::Primary, QStringLiteral("later"));
        dialog->addButton(QStringLiteral("دیگر نشان نده"), V::Text, T::Muted, QStringLiteral("dontshow"));
    }
    return dialog;
}

} // namespace scanvo
