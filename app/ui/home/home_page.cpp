#include "ui/home/home_page.h"

#include "core/capture/conversion_cooldown.h"
#include "core/context/app_context.h"
#include "core/services/category_item.h"
#include "core/session/session_keys.h"
#include "platform/diagnostics.h"
#include "platform/file_picker.h"
#include "platform/platform_services.h"
#include "platform/secure_storage.h"
#include "platform/url_launcher.h"
#include "ui/capture/capture_requests.h"
#include "ui/home/home_page_cooldown_overlay.h"
#include "ui/home/home_page_heading.h"
#include "ui/home/home_page_pick_card.h"
#include "ui/home/home_page_strip_button.h"
#include "ui/home/pick_flow_controller.h"
#include "ui/main_menu/main_menu_controller.h"
#include "ui/promotions/image_slider_dialog.h"
#include "ui/promotions/rotating_ad_box.h"
#include "ui/services/destination_page_controller.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/custom_scroll_behavior.h"
#include "ui/toolkit/global_route_observer.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/timer_source.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGraphicsBlurEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace scanvo {

namespace {
constexpr int stripHeight = 95;
constexpr int servicesTab = 1;

// Brings the services page's tools header into view, once that page has been laid out.
void scrollServicesToTools() {
    auto* destination = ControllerRegistry::instance().find<DestinationPageController>();
    if (!destination || !destination->pageScrollController())
        return;
    // Whatever pager shows the page, its layouts have settled before the header is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const std::optional<int> offset = destination->toolsHeaderOffset();
    if (!offset)
        return;
    destination->pageScrollController()->animateTo(*offset, std::chrono::milliseconds(300),
                                                   QEasingCurve::InOutCubic);
}
} // namespace

void DontShowHelpAgain(AppContext& context) {
    if (!context.platform().secureStorage().write(keys::secure::FirstTime, QStringLiteral("false")))
        writeDiagnostic(QStringLiteral("DontShowHelpAgain: the encrypted store did not take \"FirstTime\""));
    context.session().set(keys::session::FirstTime, QStringLiteral("false"));
}

HomePage::HomePage(AppContext& context, QJsonObject startupData, HomePageTime time, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_startupData(std::move(startupData))
    , m_now(std::move(time.now))
    , m_timers(time.timers)
    , m_firstTime(context.session().get<QString>(keys::session::FirstTime).value_or(QStringLiteral("true"))) {
    setObjectName(QStringLiteral("homePage"));
    if (!m_now)
        m_now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!m_timers) {
        m_ownTimers = std::make_unique<QtTimerSource>();
        m_timers = m_ownTimers.get();
    }
    setAcceptDrops(true);
    m_flow = new PickFlowController(m_context, this);
    connect(m_flow, &PickFlowController::ended, this, &HomePage::takePendingCapture, Qt::QueuedConnection);

    m_scroll = build::verticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("homeContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 12, 14, 20);
    column->setSpacing(6);

    auto* converts = new HomePageHeading(QStringLiteral(u"تبدیل ها"), content);
    converts->setObjectName(QStringLiteral("convertsHeading"));
    connect(converts, &QAbstractButton::clicked, this, [this] { openServices(false); });
    column->addWidget(converts);
    column->addWidget(buildStrip(QStringLiteral("convertsStrip1"), QStringLiteral("Converts"), 1));
    column->addWidget(buildStrip(QStringLiteral("convertsStrip2"), QStringLiteral("Converts"), 2));

    m_adBox = new RotatingAdBox(m_context.platform(), promotionEntries(m_startupData), m_timers, content);
    column->addSpacing(6);
    column->addWidget(m_adBox);
    column->addSpacing(6);

    auto* tools = new HomePageHeading(QStringLiteral(u"ابزارها"), content);
    tools->setObjectName(QStringLiteral("toolsHeading"));
    connect(tools, &QAbstractButton::clicked, this, [this] { openServices(true); });
    column->addWidget(tools);
    column->addWidget(buildStrip(QStringLiteral("servicesStrip"), QStringLiteral("Services"), 0));

    auto* title = new QLabel(QStringLiteral(u"تبدیل عکس به متن قابل ویرایش"), content);
    title->setObjectName(QStringLiteral("pickHeading"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setContentsMargins(4, 14, 4, 4);
    column->addWidget(title);
    column->addWidget(buildPickArea());
    column->addStretch(1);
    m_scroll->setWidget(content);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto* paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this, &HomePage::pastePicture);
    connect(&CaptureRequests::instance(), &CaptureRequests::captureRequested, this,
            &HomePage::takePendingCapture, Qt::QueuedConnection);

    updateView();
    // The help is shown after the first frame (showEvent); from this build on it is done.
    if (m_firstTime == QStringLiteral("true"))
        DontShowHelpAgain(m_context);
    // Without waiting: the page starts enabled and the overlay comes when time is left.
    QMetaObject::invokeMethod(this, &HomePage::_checkCooldown, Qt::QueuedConnection);
}

HomePage::~HomePage() {
    // No tick reaches a page that has gone.
    m_countdownTimer.reset();
}

QWidget* HomePage::buildStrip(const QString& name, const QString& key, int part) {
    QList<CategoryItem> items = parselist(m_startupData, key);
    if (part != 0) {
        auto [first, second] = splitInTwoStrips(items);
        items = part == 1 ? first : second;
    }
    auto* strip = new QScrollArea;
    strip->setObjectName(name);
    strip->setFixedHeight(stripHeight);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    Theme::setPiece(strip, Theme::Piece::Clear);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("stripRow"));
    Theme::setPiece(row, Theme::Piece::Clear);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (const CategoryItem& item : std::as_const(items))
        buttons->addWidget(new HomePageStripButton(m_context.platform(), item, row));
    buttons->addStretch(1);
    strip->setWidget(row);
    strip->viewport()->setAutoFillBackground(false);
    CustomScrollBehavior::apply(strip);
    return strip;
}

QWidget* HomePage::buildPickArea() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("pickArea"));
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* cards = new QWidget(area);
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_pickCard =
        new HomePagePickCard(QStringLiteral("image"), QStringLiteral(u"تصویر دارای نوشته خود را انتخاب کنید"),
                             QStringLiteral(u"انتخاب عکس"), cards);
    connect(m_pickCard, &QAbstractButton::clicked, this, [this] {
        if (!m_isCooldownActive)
            pickImage(QStringLiteral("Gallery"));
    });
    column->addWidget(m_pickCard);
    m_captureCard = new HomePagePickCard(QStringLiteral("screenshot_monitor"),
                                         QStringLiteral(u"بخشی از صفحه نمایش را انتخاب کنید"),
                                         QStringLiteral(u"گرفتن از صفحه"), cards);
    m_captureCard->setObjectName(QStringLiteral("captureCard"));
    connect(m_captureCard, &QAbstractButton::clicked, this, [this] {
        if (!m_isCooldownActive)
            captureScreen();
    });
    column->addWidget(m_captureCard);
    // One overlay over both cards.
    stack->addWidget(cards, 0, 0);
    const SessionGlobals& globals = m_context.globals();
    m_overlay = new HomePageCooldownOverlay(globals.waitText.value_or(QString()),
                                            globals.waitLinkText.value_or(QString()), area);
    connect(m_overlay, &HomePageCooldownOverlay::linkActivated, this, [this] {
        launchWebAddress(m_context.platform().urlLauncher(),
                         m_context.globals().waitLinkUrl.value_or(QString()), LaunchMode::InAppBrowserView);
    });
    stack->addWidget(m_overlay, 0, 0);
    return area;
}

void HomePage::updateView() {
    // Only the overlay follows the countdown: the strips and the promotions stay as they are.
    m_overlay->setVisible(m_isCooldownActive);
    m_overlay->setRemainingSeconds(m_remainingSeconds);
    for (HomePagePickCard* card : {m_pickCard, m_captureCard}) {
        if (m_isCooldownActive && !card->graphicsEffect()) {
            auto* blur = new QGraphicsBlurEffect(card);
            // Qt's blur radius covers about three sigma: sigma 10 in both directions.
            blur->setBlurRadius(30);
            blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
            card->setGraphicsEffect(blur);
        } else if (!m_isCooldownActive && card->graphicsEffect()) {
            card->setGraphicsEffect(nullptr);
        }
    }
    emit cooldownChanged();
}

void HomePage::_checkCooldown() {
    const std::optional<QString> last =
        m_context.platform().secureStorage().read(keys::secure::LastConversionTime);
    const std::optional<QString> delay = m_context.session().get<QString>(keys::session::ConvertDelay);
    const CooldownCheck check = checkCooldown(last, delay, m_now());
    m_context.globals().hasConvertedBefore = check.hasConvertedBefore;
    if (check.remainingSeconds <= 0)
        return;
    m_countdownTimer.reset(); // checked again while counting: one countdown, from the new time
    m_isCooldownActive = true;
    m_remainingSeconds = check.remainingSeconds;
    updateView();
    _startCountdown();
}

void HomePage::_startCountdown() {
    m_countdownTimer = m_timers->start(std::chrono::seconds(1), [this] {
        --m_remainingSeconds;
        if (m_remainingSeconds < 1) {
            // Both changes in one redraw: the count never shows 0.
            m_countdownTimer.reset();
            m_isCooldownActive = false;
            updateView();
            return;
        }
        updateView();
        _startCountdown(); // periodic: the next tick one second later
    });
}

void HomePage::didPopNext() {
    _checkCooldown();
}

void HomePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Subscribed to the root's route observer for its own route, as every screen is; it
    // checks the cooldown again when uncovered. Destroying the page unsubscribes it.
    if (!m_subscribed) {
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->routeOf(this)) {
            routeObserver().subscribe(this, navigator->routeOf(this));
            m_subscribed = true;
        }
    }
    // A capture asked for while a route lay over the page starts once it has gone.
    if (Navigator* navigator = Navigator::of(this); navigator && !m_followsStack) {
        connect(navigator, &Navigator::stackChanged, this, &HomePage::takePendingCapture,
                Qt::QueuedConnection);
        m_followsStack = true;
    }
    if (!m_helpScheduled && m_firstTime == QStringLiteral("true")) {
        m_helpScheduled = true;
        // After the first frame has been drawn.
        QTimer::singleShot(0, this,
                           [this] { showImageSliderDialog(this, m_context.globals().UsageHelpimageList); });
    }
    // After the help, if it comes: a capture asked for at the start waits until it has gone.
    QMetaObject::invokeMethod(this, &HomePage::takePendingCapture, Qt::QueuedConnection);
}

void HomePage::openServices(bool scrollToTools) {
    auto* menu = ControllerRegistry::instance().find<MainMenuController>();
    if (!menu)
        return;
    menu->changePage(servicesTab);
    if (!scrollToTools)
        return;
    // This page leaves the view with the jump: the scroll is asked for by the menu's
    // controller, after the next frame, when the services page has been laid out.
    QTimer::singleShot(0, menu, [] { scrollServicesToTools(); });
}

// --- The pick flow: the controller runs it ---

bool HomePage::isFlowRunning() const {
    return m_flow->isRunning();
}

void HomePage::pickImage(const QString& source) {
    m_flow->pickImage(source);
}

void HomePage::captureScreen() {
    m_flow->captureScreen();
}

void HomePage::takePendingCapture() {
    CaptureRequests& requests = CaptureRequests::instance();
    if (!requests.hasPendingCapture())
        return;
    // Under the cooldown the request goes (the overlay in front says why), and so does one
    // made while a picture is already on its way: it would start a second capture long
    // after, once that conversion is done.
    if (m_isCooldownActive || isFlowRunning()) {
        requests.takePendingCapture();
        return;
    }
    if (acceptsPictures() && requests.takePendingCapture())
        captureScreen();
}

// --- Pictures dropped or pasted ---

bool HomePage::acceptsPictures() const {
    if (isFlowRunning() || m_isCooldownActive || !isVisible())
        return false;
    // Not while a dialog (the help) or another screen lies over the page.
    Navigator* navigator = Navigator::of(this);
    return navigator && navigator->top() == navigator->routeOf(this);
}

std::optional<QString> HomePage::droppableFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return std::nullopt;
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo file(url.toLocalFile());
    const QString extension = file.suffix().toLower();
    if (!(FilePicker::imageExtensions().contains(extension) ||
          FilePicker::documentExtensions().contains(extension)) ||
        !file.isFile())
        return std::nullopt;
    return file.absoluteFilePath();
}

void HomePage::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsPictures() && droppableFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void HomePage::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = droppableFile(event->mimeData());
    if (!acceptsPictures() || !path)
        return event->ignore();
    event->acceptProposedAction();
    m_flow->openFile(*path);
}

void HomePage::pastePicture() {
    if (!acceptsPictures())
        return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (const std::optional<QString> path = droppableFile(mime))
        return m_flow->openFile(*path);
    if (mime && mime->hasImage())
        m_flow->openImage(qvariant_cast<QImage>(mime->imageData()));
}

} // namespace scanvo
