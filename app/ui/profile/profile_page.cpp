#include "ui/profile/profile_page.h"

#include "core/common/json_text.h"
#include "core/context/app_context.h"
#include "core/records/app_notification.h"
#include "core/records/record_labels.h"
#include "core/session/session_keys.h"
#include "platform/data_directory.h"
#include "platform/diagnostics.h"
#include "platform/haptics.h"
#include "platform/platform_services.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"
#include "ui/notifications/beautiful_message_dialog.h"
#include "ui/notifications/notification_controller.h"
#include "ui/profile/save_archive_status.h"
#include "ui/profile/store_selection_sheet.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/confirmation_dialog.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/custom_scroll_behavior.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/safe_network_image.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"
#include "ui/toolkit/toggle_switch.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

const QColor kIconColour = colours::blue500;

// Turns a left click released on the watched widget into a call.
class TapFilter : public QObject {
public:
    TapFilter(QWidget* watched, std::function<void()> onTap)
        : QObject(watched)
        , m_onTap(std::move(onTap)) {
        watched->installEventFilter(this);
        watched->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
                m_onTap();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

void onTap(QWidget* widget, std::function<void()> action) {
    new TapFilter(widget, std::move(action));
}

QFrame* card(const QString& heading, QWidget* parent, QWidget* headingEnd = nullptr) {
    QFrame* frame = build::card(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->addWidget(build::label(heading, 16, QFont::Bold, frame));
    row->addStretch();
    if (headingEnd)
        row->addWidget(headingEnd);
    layout->addLayout(row);
    return frame;
}

QFrame* separator(QWidget* parent) {
    return build::separator(Qt::Horizontal, colours::grey200, parent);
}

// An option row: the icon, the label and, unless `arrow` is false, a small forward arrow at
// the far end; the whole row takes the tap.
QWidget* optionRow(const QString& objectName, const QString& icon, const QString& label, QWidget* parent,
                   std::function<void()> action, bool arrow = true) {
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    auto* iconLabel = new QLabel(row);
    iconLabel->setPixmap(Icons::material(icon, kIconColour, 22));
    layout->addWidget(iconLabel);
    layout->addWidget(build::label(label, 15, QFont::Normal, row), 1);
    if (arrow) {
        auto* forward = new QLabel(row);
        // Forward is to the left in a right-to-left layout.
        forward->setPixmap(Icons::material(u"chevron_left"_s, colours::grey500, 18));
        layout->addWidget(forward);
    }
    if (action)
        onTap(row, std::move(action));
    return row;
}

} // namespace

ProfilePage::ProfilePage(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context) {
    setObjectName(u"ProfilePage"_s);
    notificationController = ControllerRegistry::instance().find<NotificationController>();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = build::verticalScrollArea(this);
    scroll->setObjectName(u"profileScroll"_s);
    CustomScrollBehavior::apply(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(u"profileContent"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    QLabel* heading = build::label(u"تنظیمات"_s, 22, QFont::Bold, content);
    heading->setObjectName(u"profileHeading"_s);
    column->addWidget(heading);
    column->addWidget(buildGeneralCard());
    column->addWidget(buildNewsCard());
    column->addWidget(buildOptionsCard());
    column->addWidget(buildLinksCard());
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);

    if (notificationController)
        connect(notificationController, &NotificationController::notificationListChanged, this,
                [this] { updateView(); });
    updateView();
    _loadInitialSwitchStatus();
}

ProfilePage::~ProfilePage() = default;

void ProfilePage::setState(const std::function<void()>& update) {
    update();
    updateView();
}

void ProfilePage::updateView() {
    {
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(m_saveToHistory);
    }
    m_switch->update();
    rebuildNews();
}

// ---- the history switch ----

QWidget* ProfilePage::buildGeneralCard() {
    QFrame* frame = card(u"تنظیمات عمومی"_s, this);
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(build::label(u"ذخیره تبدیل\u200cها در سوابق"_s, 15, QFont::Normal, frame));
    texts->addWidget(build::label(u"تبدیل\u200cهای انجام شده در تاریخچه ذخیره شوند"_s, 12, QFont::Normal,
                                  colours::grey600, frame));
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(frame);
    m_switch->setObjectName(u"saveToHistorySwitch"_s);
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { switchTurned(on); });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    static_cast<QVBoxLayout*>(frame->layout())->addLayout(row);
    return frame;
}

void ProfilePage::_loadInitialSwitchStatus() {
    // The store answers on a later turn, as any store read does; by then the user may have
    // turned the switch, and that choice wins over what was read before it.
    const bool stored = GetSaveArchiveStatus(m_context.platform().secureStorage());
    QMetaObject::invokeMethod(
        this,
        [this, stored] {
            if (!m_switchTurned)
                setState([&] { m_saveToHistory = stored; });
        },
        Qt::QueuedConnection);
}

void ProfilePage::switchTurned(bool on) {
    m_switchTurned = true;
    setState([&] { m_saveToHistory = on; });
    if (!SetSaveArchiveStatus(m_context.platform().secureStorage(), on)) {
        // Never show a state that was not stored.
        writeDiagnostic(u"writing the history setting: the encrypted store refused it"_s);
        setState([&] { m_saveToHistory = GetSaveArchiveStatus(m_context.platform().secureStorage()); });
    }
}

// ---- news and notifications ----

QString ProfilePage::bodyPreview(const QString& body) {
    return textPreview(body, 40);
}

QWidget* ProfilePage::buildNewsCard() {
    m_deleteAll = new AppButton(u"حذف همه"_s, AppButton::Variant::Text, AppButton::Tone::Danger);
    m_deleteAll->setObjectName(u"newsDeleteAll"_s);
    connect(m_deleteAll, &QPushButton::clicked, this, [this] { _showDeleteAllConfirmation(); });
    QFrame* frame = card(u"اخبار و اعلانات"_s, this, m_deleteAll);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    m_newsEmpty = build::label(u"موردی جهت نمایش وجود ندارد"_s, 14, QFont::Normal, colours::grey500, frame);
    m_newsEmpty->setObjectName(u"newsEmpty"_s);
    m_newsEmpty->setAlignment(Qt::AlignCenter);
    m_newsEmpty->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_newsEmpty);
    m_newsBox = build::verticalScrollArea(frame);
    m_newsBox->setObjectName(u"newsList"_s);
    m_newsBox->setFixedHeight(170);
    CustomScrollBehavior::apply(m_newsBox);
    Theme::setPiece(m_newsBox, Theme::Piece::Clear);
    m_newsBox->viewport()->setAutoFillBackground(false);
    m_newsRows = new QWidget(m_newsBox);
    m_newsRows->setObjectName(u"newsRows"_s);
    Theme::setPiece(m_newsRows, Theme::Piece::Clear);
    m_newsLayout = new QVBoxLayout(m_newsRows);
    m_newsLayout->setContentsMargins(0, 0, 0, 0);
    m_newsLayout->setSpacing(4);
    m_newsBox->setWidget(m_newsRows);
    layout->addWidget(m_newsBox);
    return frame;
}

void ProfilePage::rebuildNews() {
    const QList<QJsonObject> list =
        notificationController ? notificationController->notificationList() : QList<QJsonObject>();
    m_deleteAll->setVisible(!list.isEmpty());
    m_newsEmpty->setVisible(list.isEmpty());
    m_newsBox->setVisible(!list.isEmpty());
    while (QLayoutItem* item = m_newsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (int position = 0; position < list.size(); ++position) {
        QWidget* row = _buildNotifRecordCard(list.at(position), position);
        m_newsLayout->addWidget(row);
        row->show(); // in this very update, not on a later turn
    }
    m_newsLayout->addStretch();
}

QWidget* ProfilePage::_buildNotifRecordCard(const QJsonObject& record, int position) {
    auto* row = new QWidget(m_newsRows);
    row->setObjectName(u"newsRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    auto* picture =
        new SafeNetworkImage(jsonTextOrEmpty(record, QLatin1StringView("imageUrl")), true, 40, 40, row);
    picture->setObjectName(u"newsPicture"_s);
    picture->setFixedSize(40, 40);
    onTap(picture, [this, position] { openNotification(position); });
    layout->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QWidget(row);
    column->setObjectName(u"newsText"_s);
    auto* texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    auto* title = new QLabel(column);
    title->setObjectName(u"newsTitle"_s);
    title->setTextFormat(Qt::PlainText);
    title->setText(jsonTextOrEmpty(record, QLatin1StringView("title")));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    titleLine->addWidget(title);
    if (record.value(QLatin1StringView("read")) == QJsonValue(false)) {
        QLabel* unread = build::label(u"● جدید"_s, 12, QFont::Normal, colours::red500, column);
        unread->setObjectName(u"newsUnread"_s);
        titleLine->addWidget(unread);
    }
    titleLine->addStretch();
    texts->addLayout(titleLine);
    QLabel* preview = build::label(QString(), 12, QFont::Normal, colours::grey700, column);
    preview->setObjectName(u"newsPreview"_s);
    preview->setTextFormat(Qt::PlainText);
    preview->setText(bodyPreview(jsonTextOrEmpty(record, QLatin1StringView("body"))));
    texts->addWidget(preview);
    onTap(column, [this, position] { openNotification(position); });
    layout->addWidget(column, 1);

    auto* remove = new AppButton(u"حذف"_s, AppButton::Variant::Text, AppButton::Tone::Danger, row);
    remove->setObjectName(u"newsDelete"_s);
    connect(remove, &QPushButton::clicked, this,
            [this, position, record] { _showDeleteConfirmation(position, record); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

void ProfilePage::openNotification(int position) {
    if (!notificationController || position < 0 ||
        position >= notificationController->notificationList().size())
        return;
    QJsonObject record = notificationController->notificationList().at(position);
    const AppNotification notification = AppNotification::fromRecord(record);
    record.insert(u"read"_s, true);
    notificationController->replaceEntry(position, record);
    showNotificationDialog(m_context.platform(), this, notification);
}

void ProfilePage::_showDeleteConfirmation(int, const QJsonObject& record) {
    const QString idText = jsonTextOrEmpty(record, QLatin1StringView("id"));
    ConfirmationDialog::ask(this, u"حذف رکورد"_s,
                            u"آیا مطمئن هستید که می\u200cخواهید این مورد را حذف کنید؟"_s, u"حذف"_s, this,
                            [this, idText](bool confirmed) {
                                if (!confirmed || !notificationController)
                                    return;
                                // Where the entry stands now, not where it stood when asked.
                                const auto& list = notificationController->notificationList();
                                for (int i = 0; i < list.size(); ++i) {
                                    if (jsonTextOrEmpty(list.at(i), QLatin1StringView("id")) == idText) {
                                        deleteRecord(i, idText);
                                        return;
                                    }
                                }
                                deleteRecord(-1, idText);
                            });
}

void ProfilePage::deleteRecord(int position, const QString& idText) {
    if (!notificationController)
        return;
    notificationController->deleteNotification(idText, position, this, [](Status<> removed) {
        if (removed.ok())
            Notices::instance().show(u"مورد حذف شد"_s, Notice::successColour());
        else
            Notices::instance().show(u"خطا در حذف"_s, Notice::errorColour());
    });
}

void ProfilePage::_showDeleteAllConfirmation() {
    ConfirmationDialog::askDeleteAll(this, this, [this] { removeAllHistory(); });
}

void ProfilePage::removeAllHistory() {
    if (!notificationController)
        return;
    notificationController->deleteAllNotifications(this, [](Status<> removed) {
        if (!removed.ok())
            Notices::instance().show(u"خطا در حذف"_s, Notice::errorColour());
    });
}

// ---- useful options ----

QWidget* ProfilePage::buildOptionsCard() {
    QFrame* frame = card(u"گزینه های کاربردی"_s, this);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    layout->addWidget(optionRow(u"optionApi"_s, u"api"_s, u"دریافت سرویس API"_s, frame,
                                [this] { openSessionAddress(keys::session::ApiPage); }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"optionSupport"_s, u"support_agent"_s, u"ارتباط با پشتیبانی"_s, frame,
                                [this] { openSessionAddress(keys::session::SupportURL); }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"optionHelp"_s, u"school"_s, u"آموزش استفاده"_s, frame, [this] {
        showImageSliderDialog(this, m_context.globals().UsageHelpimageList);
    }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"optionRate"_s, u"rate_review"_s, u"ثبت نظر/امتیاز"_s, frame,
                                [this] { _showStoreSelection(); }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"optionShare"_s, u"share"_s, u"ارسال برای دوستان"_s, frame, [this] {
        m_context.platform().haptics().lightImpact();
        m_context.platform().shareSheet().shareText(shareText(m_context.settings().websiteUrl));
    }));
    return frame;
}

QString ProfilePage::shareText(const QString& websiteUrl) {
    return u"سلام. با استفاده از این سایت می\u200cتونی عکس و PDF فارسی رو بدون بهم ریختگی به ورد قابل ویرایش تبدیل کنی."_s +
           u"\n"_s + u"اپلیکیشن کاملا رایگان هم داره. آدرس سایتش :"_s + u"\n"_s + websiteUrl;
}

void ProfilePage::openSessionAddress(const QString& key) {
    // Read at the moment of the tap: a later startup fetch may have changed it. An address
    // from the gateway opens only when it is http or https.
    const auto address = m_context.session().get<QString>(key);
    if (address)
        launchWebAddress(m_context.platform().urlLauncher(), *address, LaunchMode::InAppBrowserView);
}

void ProfilePage::_showStoreSelection() {
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    auto* sheet = new StoreSelectionSheet(m_context.settings().googlePlayUrl);
    QPointer<ProfilePage> self(this);
    connect(sheet, &StoreSelectionSheet::storeChosen, this, [this, sheet](const QString& address) {
        if (Navigator* nav = Navigator::of(this))
            nav->close(sheet);
        _launchStore(address);
    });
    navigator->showBottomSheet(sheet);
}

void ProfilePage::_launchStore(const QString& address) {
    const QUrl url(address);
    // On the desktop the store schemes usually have no handler: that is a failure too.
    if (url.isValid() && m_context.platform().urlLauncher().launch(url, LaunchMode::ExternalApplication))
        return;
    Notices::instance().hideCurrent();
    Notice notice;
    notice.message = u"برنامه مورد نظر یافت نشد."_s;
    notice.icon = u"error"_s;
    notice.background = Notice::errorColour();
    notice.duration = std::chrono::seconds(2);
    Notices::instance().show(notice);
}

// ---- information and links ----

QWidget* ProfilePage::buildLinksCard() {
    QFrame* frame = card(u"اطلاعات و لینک ها"_s, this);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    layout->addWidget(optionRow(u"linkAbout"_s, u"info"_s, u"درباره ما"_s, frame,
                                [this] { openSessionAddress(keys::session::AboutusURL); }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"linkWebsite"_s, u"language"_s, u"مشاهده سایت"_s, frame, [this] {
        launchWebAddress(m_context.platform().urlLauncher(), m_context.settings().websiteUrl);
    }));
    layout->addWidget(separator(frame));
    layout->addWidget(optionRow(u"linkSocial"_s, u"people"_s, u"شبکه\u200cهای اجتماعی"_s, frame, {}, false));

    struct Social {
        QString objectName;
        QString label;
        QString picture; // asset name; an SVG brand mark when it ends in .svg
        QString Settings::*address;
    };
    const QList<Social> socials{
        {u"socialTelegramChannel"_s, u"کانال تلگرام"_s, u"lib/assets/icons/brands/telegram.svg"_s,
         &Settings::telegramChannelUrl},
        {u"socialTelegramBot"_s, u"ربات تلگرام"_s, u"lib/assets/images/TelegramBotIcon.png"_s,
         &Settings::telegramBotUrl},
        {u"socialInstagram"_s, u"اینستاگرام"_s, u"lib/assets/images/Instagram_icon.png"_s,
         &Settings::instagramUrl},
        {u"socialX"_s, u"ایکس"_s, u"lib/assets/images/twitter_x_new_logo.png"_s, &Settings::xUrl},
        {u"socialLinkedin"_s, u"لینکدین"_s, u"lib/assets/images/linkedin-logo.png"_s, &Settings::linkedinUrl},
    };
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (const Social& social : socials) {
        auto* button = new QWidget(frame);
        button->setObjectName(social.objectName);
        auto* column = new QVBoxLayout(button);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(4);
        auto* picture = new QLabel(button);
        picture->setAlignment(Qt::AlignCenter);
        if (social.picture.endsWith(u".svg"_s)) {
            picture->setPixmap(Icons::tintedSvg(social.picture, colours::telegramChannel, QSize(35, 35)));
        } else {
            QPixmap pixmap(assetPath(social.picture));
            const qreal ratio = devicePixelRatioF();
            pixmap = pixmap.scaledToWidth(qRound(35 * ratio), Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
            picture->setPixmap(pixmap);
        }
        column->addWidget(picture);
        QLabel* label = build::label(social.label, 11, QFont::Normal, button);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        onTap(button, [this, address = social.address] {
            launchWebAddress(m_context.platform().urlLauncher(), m_context.settings().*address);
        });
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);
    return frame;
}

} // namespace scanvo
