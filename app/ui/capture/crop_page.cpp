#include "ui/capture/crop_page.h"

#include "core/capture/crop_controller.h"
#include "core/capture/crop_selection.h"
#include "core/context/app_context.h"
#include "ui/capture/crop_control.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/navigator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

const QRectF insetRect(QPointF(0.05, 0.05), QPointF(0.95, 0.95));
const QRectF wholePicture(0.0, 0.0, 1.0, 1.0);

} // namespace

CropPage::CropPage(AppContext& context, QByteArray imageBytes, QWidget* parent)
    : QWidget(parent)
    , m_imageBytes(std::move(imageBytes)) {
    setObjectName(u"cropPage"_s);
    m_controller = new CropController(insetRect, this);
    initState(context.globals());

    QHBoxLayout* titleBar = build::pageTitleBar(this, u"برش تصویر"_s, u"cropBackButton"_s, u"cropTitle"_s);

    m_control = new CropControl(m_imageBytes, m_controller);

    auto* rotateLeft = new AppButton(u"چرخش به چپ"_s, AppButton::Variant::Text);
    rotateLeft->setObjectName(u"rotateLeftButton"_s);
    rotateLeft->setMaterialIcon(u"rotate_left"_s);
    connect(rotateLeft, &QPushButton::clicked, this, [this] { m_controller->rotateLeft(); });
    auto* rotateRight = new AppButton(u"چرخش به راست"_s, AppButton::Variant::Text);
    rotateRight->setObjectName(u"rotateRightButton"_s);
    rotateRight->setMaterialIcon(u"rotate_right"_s);
    connect(rotateRight, &QPushButton::clicked, this, [this] { m_controller->rotateRight(); });
    auto* rotations = new QHBoxLayout;
    rotations->addStretch(1);
    rotations->addWidget(rotateLeft);
    rotations->addStretch(1);
    rotations->addWidget(rotateRight);
    rotations->addStretch(1);

    auto* start = new AppButton(u"شروع تبدیل"_s, AppButton::Variant::Filled);
    start->setObjectName(u"startConversionButton"_s);
    start->setMaterialIcon(u"check"_s);
    start->setMinimumHeight(48);
    connect(start, &QPushButton::clicked, this, &CropPage::confirm);
    m_start = start;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titleBar);
    column->addWidget(m_control, 1);
    column->addLayout(rotations);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addWidget(start);
    column->addLayout(bottom);
}

void CropPage::initState(const SessionGlobals& globals) {
    // A returning user starts with the whole picture, a first-time user 5 % in from each edge.
    if (globals.hasConvertedBefore.value_or(false)) {
        delete m_controller;
        m_controller = new CropController(wholePicture, this);
    }
}

void CropPage::focusStartButton() {
    if (m_start)
        m_start->setFocus(Qt::OtherFocusReason);
}

void CropPage::confirm() {
    const CropSelection selection{m_controller->rect(), m_controller->rotation()};
    if (Navigator* navigator = Navigator::of(this))
        navigator->close(this, QVariant::fromValue(selection));
}

} // namespace scanvo
