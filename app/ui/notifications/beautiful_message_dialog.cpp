#include "ui/notifications/beautiful_message_dialog.h"

#include "platform/diagnostics.h"
#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/notifications/notification_controller.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/safe_network_image.h"
#include "ui/toolkit/theme_colours.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace scanvo {

namespace {
constexpr int kMaximumWidth = 350;
}

BeautifulMessageDialog::BeautifulMessageDialog(PlatformServices& services, const QString& title,
                                               const std::optional<QString>& body,
                                               const std::optional<QString>& imageUrl,
                                               const std::optional<QString>& link, int maximumHeight,
                                               QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("messageDialog"));
    setProperty("card", true);
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(kMaximumWidth);
    setMaximumHeight(maximumHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("messageTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    heading->setFont(bold);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("messageClose"));
    close->setIcon(Icons::materialIcon(QStringLiteral("close"), colours::grey700, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    header->addWidget(heading, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    // The middle part scrolls when the message is long.
    QScrollArea* scroll = build::verticalScrollArea(this);
    auto* middle = new QWidget(scroll);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->setSpacing(12);
    if (imageUrl) {
        // Never wider than the dialog: the picture's box narrows to the space there is.
        auto* picture = new SafeNetworkImage(*imageUrl, false, kMaximumWidth - 32, 200, middle);
        picture->setObjectName(QStringLiteral("messagePicture"));
        picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        picture->setFixedHeight(picture->sizeHint().height());
        // A picture that fails after the dialog opened leaves the small gap of a failure, not
        // its whole box.
        connect(picture, &SafeNetworkImage::shownChanged, this, [this, picture, middleColumn, scroll] {
            picture->setFixedHeight(picture->sizeHint().height());
            middleColumn->activate();
            scroll->updateGeometry();
            layout()->invalidate();
            updateGeometry();
        });
        middleColumn->addWidget(picture);
    }
    if (body) {
        m_body = new QTextEdit(middle);
        m_body->setObjectName(QStringLiteral("messageBody"));
        m_body->setReadOnly(true);
        m_body->setFrameShape(QFrame::NoFrame);
        m_body->setAcceptRichText(false);
        m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_body->setPlainText(*body);
        QTextCursor all(m_body->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        all.mergeBlockFormat(justified);
        m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_body->document()->setTextWidth(kMaximumWidth - 32);
        m_body->setFixedHeight(int(m_body->document()->size().height()) + 8);
        middleColumn->addWidget(m_body);
    }
    middleColumn->addStretch(1);
    scroll->setWidget(middle);
    column->addWidget(scroll, 1);

    if (link) {
        auto* details = new AppButton(QStringLiteral("مشاهده جزئیات"), AppButton::Variant::Filled,
                                      AppButton::Tone::Primary, this);
        details->setObjectName(QStringLiteral("messageDetails"));
        details->setMaterialIcon(QStringLiteral("link"));
        const QString address = *link;
        // The dialog stays open; a link that is not a web address opens nothing.
        connect(details, &QPushButton::clicked, this, [&services, address] {
            launchWebAddress(services.urlLauncher(), address, LaunchMode::InAppBrowserView);
        });
        column->addWidget(details);
    }
    auto* dismiss =
        new AppButton(QStringLiteral("بستن"), AppButton::Variant::Outlined, AppButton::Tone::Primary, this);
    dismiss->setObjectName(QStringLiteral("messageDismiss"));
    column->addWidget(dismiss);

    const auto closeDialog = [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this);
    };
    connect(close, &QToolButton::clicked, this, closeDialog);
    connect(dismiss, &QPushButton::clicked, this, closeDialog);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(colours::dialogShadow);
    setGraphicsEffect(shadow);
}

QSize BeautifulMessageDialog::sizeHint() const {
    const QSize natural = QFrame::sizeHint();
    return {kMaximumWidth, qMin(natural.height(), maximumHeight())};
}

void BeautifulMessageDialog::show(PlatformServices& services, QWidget* from, const QString& title,
                                  const std::optional<QString>& body, const std::optional<QString>& imageUrl,
                                  const std::optional<QString>& link) {
    Navigator* navigator = Navigator::of(from);
    if (!navigator)
        return;
    const int maximumHeight = int(navigator->height() * 0.8);
    navigator->showDialog(new BeautifulMessageDialog(services, title, body, imageUrl, link, maximumHeight));
}

void showNotificationDialog(PlatformServices& services, QWidget* from, const AppNotification& notification) {
    auto* controller = ControllerRegistry::instance().find<NotificationController>();
    if (!controller) {
        writeDiagnostic(QStringLiteral("opening a notification: no notification controller"));
        return;
    }
    QPointer<QWidget> origin(from);
    controller->markAsRead(notification, from, [&services, origin, notification](Status<>) {
        if (!origin)
            return;
        BeautifulMessageDialog::show(services, origin,
                                     notification.title.value_or(QStringLiteral("پیام جدید")),
                                     notification.body, notification.imageUrl, notification.link);
    });
}

} // namespace scanvo
