#include "ui/root/desktop_share_sheet.h"

#include "platform/clipboard_service.h"
#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/toolkit/bottom_sheet.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>

namespace scanvo {

namespace {

struct Choice {
    QString objectName;
    QString label;
    QPixmap icon;
};

// One row of the sheet: the icon, then the label, in the reading direction.
QPushButton* row(QWidget* parent, const Choice& choice) {
    auto* button = new QPushButton(parent);
    button->setObjectName(choice.objectName);
    button->setAccessibleName(choice.label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    Theme::setPiece(button, Theme::Piece::Choice);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(14);
    auto* icon = new QLabel(button);
    icon->setObjectName(QStringLiteral("shareIcon"));
    icon->setPixmap(choice.icon);
    auto* text = new QLabel(choice.label, button);
    text->setObjectName(QStringLiteral("shareLabel"));
    QFont font = text->font();
    font.setPixelSize(15);
    text->setFont(font);
    for (QLabel* part : {icon, text}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(part);
    }
    layout->addStretch(1);
    return button;
}

QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

DesktopShareSheet::DesktopShareSheet(PlatformServices& services, Navigator* navigator)
    : m_services(services)
    , m_navigator(navigator) {}

QUrl DesktopShareSheet::shareUrl(Target target, const QString& text) {
    // The text goes percent-encoded as one query value; nothing in it can add parameters.
    const QString value = percentEncoded(text);
    switch (target) {
    case Target::Email:
        return QUrl(QStringLiteral("mailto:?body=") + value, QUrl::StrictMode);
    case Target::Telegram:
        return QUrl(QStringLiteral("https://t.me/share/url?url=") + value, QUrl::StrictMode);
    case Target::WhatsApp:
        return QUrl(QStringLiteral("https://wa.me/?text=") + value, QUrl::StrictMode);
    case Target::X:
        return QUrl(QStringLiteral("https://x.com/intent/tweet?text=") + value, QUrl::StrictMode);
    }
    return {};
}

void DesktopShareSheet::shareText(const QString& text) {
    if (!m_navigator)
        return;
    auto* sheet = new BottomSheet;
    sheet->setObjectName(QStringLiteral("shareSheet"));
    auto* title = new QLabel(QStringLiteral(u"اشتراک\u200cگذاری"), sheet);
    title->setObjectName(QStringLiteral("shareSheetTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    sheet->addWidget(title);

    const QColor iconColour = Theme::current().bodyMedium;
    auto* copy = row(sheet, {QStringLiteral("shareCopy"), QStringLiteral(u"کپی متن"),
                             Icons::material(QStringLiteral("content_copy"), iconColour, 24)});
    sheet->addWidget(copy);
    QObject::connect(copy, &QPushButton::clicked, sheet, [&services = m_services, sheet, text] {
        services.clipboard().setText(text);
        if (Navigator* navigator = Navigator::of(sheet))
            navigator->close(sheet);
        Notice copied;
        copied.message = QStringLiteral(u"متن کپی شد");
        copied.duration = std::chrono::seconds(2);
        Notices::instance().show(copied);
    });

    const struct {
        Target target;
        const char* objectName;
        QString label;
        QPixmap icon;
    } links[] = {
        {Target::Email, "shareEmail", QStringLiteral(u"ایمیل"),
         Icons::material(QStringLiteral("email"), iconColour, 24)},
        {Target::Telegram, "shareTelegram", QStringLiteral(u"تلگرام"),
         Icons::tintedSvg(QStringLiteral("icons/brands/telegram.svg"), colours::telegram, QSize(24, 24))},
        {Target::WhatsApp, "shareWhatsApp", QStringLiteral(u"واتس\u200cاپ"),
         Icons::tintedSvg(QStringLiteral("icons/brands/whatsapp.svg"), colours::whatsApp, QSize(24, 24))},
        {Target::X, "shareX", QStringLiteral(u"ایکس"),
         Icons::tintedSvg(QStringLiteral("icons/brands/x.svg"), colours::xMark, QSize(24, 24))},
    };
    for (const auto& link : links) {
        auto* button = row(sheet, {QString::fromLatin1(link.objectName), link.label, link.icon});
        sheet->addWidget(button);
        const QUrl url = shareUrl(link.target, text);
        QObject::connect(button, &QPushButton::clicked, sheet, [&services = m_services, sheet, url] {
            if (Navigator* navigator = Navigator::of(sheet))
                navigator->close(sheet);
            if (services.urlLauncher().launch(url, LaunchMode::ExternalApplication))
                return;
            Notice failed;
            failed.message = QStringLiteral(u"برنامه مورد نظر یافت نشد.");
            failed.icon = QStringLiteral("error");
            failed.background = Notice::errorColour();
            failed.duration = std::chrono::seconds(2);
            Notices::instance().show(failed);
        });
    }
    m_navigator->showBottomSheet(sheet);
}

} // namespace scanvo
