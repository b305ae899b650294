#include "ui/splash/splash_screen_page.h"

#include "core/context/app_context.h"
#include "platform/data_directory.h"
#include "platform/platform_services.h"
#include "platform/url_launcher.h"
#include "ui/splash/splash_screen_controller.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/busy_spinner.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace scanvo {

namespace {

const QColor kRed = colours::red600;

QLabel* centredLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The website link shows the address without its scheme.
QString withoutScheme(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        return address;
    QString shown = url.toString(QUrl::RemoveScheme);
    while (shown.startsWith(QLatin1Char('/')))
        shown.remove(0, 1);
    while (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

} // namespace

SplashScreenPage::SplashScreenPage(AppContext& context, SplashScreenController::Dependencies dependencies,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->addStretch(3);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("splashLogo"));
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(assetPath(QStringLiteral("lib/assets/images/logo.png")));
    logo->setPixmap(picture.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(logo);
    column->addSpacing(16);
    column->addWidget(centredLabel(QStringLiteral("رازنو | Raznu"), 22, true, this));
    column->addSpacing(4);
    column->addWidget(centredLabel(QStringLiteral("از ابتدا تا لبخند رضایت با شما هستیم"), 15, false, this));
    column->addStretch(4);

    // The status area: a spinner on a retry, the reason and a retry button on failure.
    m_spinner = new BusySpinner(32, this);
    m_spinner->setObjectName(QStringLiteral("splashSpinner"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_failure = new QWidget(this);
    m_failure->setObjectName(QStringLiteral("splashFailure"));
    auto* failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(10);
    m_statusIcon = new QLabel(m_failure);
    m_statusIcon->setObjectName(QStringLiteral("splashStatusIcon"));
    m_statusIcon->setAlignment(Qt::AlignCenter);
    m_statusMessage = centredLabel(QString(), 14, false, m_failure);
    m_statusMessage->setObjectName(QStringLiteral("splashStatusMessage"));
    m_retry = new AppButton(QStringLiteral("تلاش مجدد"), AppButton::Variant::Filled, AppButton::Tone::Primary,
                            m_failure);
    m_retry->setObjectName(QStringLiteral("splashRetry"));
    m_retry->setMaterialIcon(QStringLiteral("refresh"));
    failure->addWidget(m_statusIcon);
    failure->addWidget(m_statusMessage);
    failure->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addWidget(m_failure);
    column->addSpacing(16);

    const QString website = context.settings().websiteUrl;
    // A web address reads left to right: the mark keeps its parts in order in the
    // right-to-left window (a host that starts with digits would otherwise swap them).
    m_website = new QPushButton(QChar(0x200E) + withoutScheme(website), this);
    m_website->setObjectName(QStringLiteral("splashWebsite"));
    m_website->setFlat(true);
    m_website->setCursor(Qt::PointingHandCursor);
    Theme::setPiece(m_website, Theme::Piece::Link);
    m_website->setVisible(!website.isEmpty());
    column->addWidget(m_website, 0, Qt::AlignHCenter);
    connect(m_website, &QPushButton::clicked, this, [&context, website] {
        launchWebAddress(context.platform().urlLauncher(), website, LaunchMode::InAppBrowserView);
    });

    Navigator::interceptBack(this, [this] { onBack(); });

    m_controller = ControllerRegistry::instance().put<SplashScreenController>(
        [&context, &dependencies] { return std::make_unique<SplashScreenController>(context, dependencies); },
        this);
    m_controller->attach(this);
    connect(m_controller, &SplashScreenController::stateChanged, this, &SplashScreenPage::updateView);
    connect(m_retry, &QPushButton::clicked, m_controller, [this] { m_controller->initialize(true); });
    updateView();
}

void SplashScreenPage::updateView() {
    if (!m_controller)
        return;
    const ConnectionStatus status = m_controller->connectionStatus();
    const bool failed = status == ConnectionStatus::noInternet || status == ConnectionStatus::serverError;
    m_spinner->setVisible(status == ConnectionStatus::retrying);
    m_failure->setVisible(failed);
    if (failed) {
        m_statusIcon->setPixmap(Icons::material(m_controller->statusIcon(), kRed, 56));
        m_statusMessage->setText(m_controller->statusMessage());
    }
}

void SplashScreenPage::onBack() {
    if (!m_controller)
        return;
    m_controller->showExitDialog([controller = m_controller](bool leave) {
        if (leave && controller)
            controller->exitApp();
    });
}

} // namespace scanvo
