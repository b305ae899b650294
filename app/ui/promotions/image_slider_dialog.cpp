#include "ui/promotions/image_slider_dialog.h"

#include "ui/promotions/slider_dots.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/page_view.h"
#include "ui/toolkit/safe_network_image.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace scanvo {

namespace {
constexpr int boxWidth = 300;
constexpr int boxHeight = 350;
constexpr int arrowWidth = 40;

QToolButton* arrowButton(const QString& icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    QIcon drawn;
    drawn.addPixmap(Icons::material(icon, colours::grey800, 28), QIcon::Normal);
    drawn.addPixmap(Icons::material(icon, colours::disabledInk, 28), QIcon::Disabled);
    button->setIcon(drawn);
    button->setIconSize(QSize(28, 28));
    Theme::setPiece(button, Theme::Piece::Clear);
    return button;
}
} // namespace

ImageSliderDialog::ImageSliderDialog(QStringList imageUrls, QWidget* parent)
    : QFrame(parent)
    , m_imageUrls(std::move(imageUrls))
    , m_pageController(new PageController(0, this)) {
    setObjectName(QStringLiteral("imageSliderDialog"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(12);

    m_box = new QWidget(this);
    m_box->setFixedSize(boxWidth, boxHeight);
    const QStringList urls = m_imageUrls;
    m_pages = new PageView(
        m_pageController, int(urls.size()),
        [urls](int index) -> QWidget* { return new SafeNetworkImage(urls.at(index), false); }, true, m_box);
    m_pages->setObjectName(QStringLiteral("sliderPages"));
    m_pages->setGeometry(0, 0, boxWidth, boxHeight);
    connect(m_pageController, &PageController::pageChanged, this, [this](int page) {
        m_currentPage = page;
        updateView();
    });
    if (m_imageUrls.size() > 1) {
        // Pointing the way the pages move: the next page comes from the left in a
        // right-to-left layout.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_next = arrowButton(rtl ? QStringLiteral("arrow_back_ios_new") : QStringLiteral("arrow_forward_ios"),
                             QStringLiteral("nextPicture"), m_box);
        m_previous =
            arrowButton(rtl ? QStringLiteral("arrow_forward_ios") : QStringLiteral("arrow_back_ios_new"),
                        QStringLiteral("previousPicture"), m_box);
        connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_currentPage + 1); });
        connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(m_currentPage - 1); });
        placeArrows();
    }
    column->addWidget(m_box, 0, Qt::AlignHCenter);

    m_dots = new SliderDots(int(m_imageUrls.size()), this);
    column->addWidget(m_dots);

    m_close = new AppButton(QStringLiteral(u"بستن"), AppButton::Variant::Text);
    m_close->setObjectName(QStringLiteral("closeSlider"));
    connect(m_close, &AppButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->close(this);
    });
    column->addWidget(m_close, 0, Qt::AlignHCenter);
    updateView();
}

void ImageSliderDialog::placeArrows() {
    if (!m_next)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect start(0, 0, arrowWidth, boxHeight);
    const QRect end(boxWidth - arrowWidth, 0, arrowWidth, boxHeight);
    m_next->setGeometry(rtl ? start : end);
    m_previous->setGeometry(rtl ? end : start);
    m_next->raise();
    m_previous->raise();
}

void ImageSliderDialog::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeArrows();
}

void ImageSliderDialog::goToPage(int page) {
    if (page < 0 || page >= m_imageUrls.size())
        return;
    m_currentPage = page;
    m_pageController->animateToPage(page, std::chrono::milliseconds(300), QEasingCurve::InOutCubic);
    updateView();
}

void ImageSliderDialog::updateView() {
    m_dots->setCurrent(m_currentPage);
    if (m_next) {
        m_next->setEnabled(m_currentPage < m_imageUrls.size() - 1);
        m_previous->setEnabled(m_currentPage >= 1);
    }
}

ImageSliderDialog* showImageSliderDialog(QWidget* context, const QStringList& imageUrls) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        return nullptr;
    auto* dialog = new ImageSliderDialog(imageUrls);
    navigator->showDialog(dialog, OverlayOptions{});
    return dialog;
}

} // namespace scanvo
