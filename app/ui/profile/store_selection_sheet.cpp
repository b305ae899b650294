#include "ui/profile/store_selection_sheet.h"

#include "platform/data_directory.h"
#include "ui/toolkit/builders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace scanvo {

namespace {

// A row of the sheet: the whole row takes the tap.
class StoreRow : public QWidget {
public:
    StoreRow(const StoreSelectionSheet::Store& store, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(14);
        auto* badge = new QLabel(this);
        badge->setObjectName(u"storeBadge"_s);
        const QPixmap picture(assetPath(store.badge));
        const qreal ratio = devicePixelRatioF();
        QPixmap scaled = picture.scaledToWidth(qRound(30 * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        badge->setPixmap(scaled);
        badge->setFixedWidth(30);
        layout->addWidget(badge);
        layout->addWidget(build::label(store.label, 16, QFont::Normal, this), 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QList<StoreSelectionSheet::Store> StoreSelectionSheet::stores(const QString& googlePlayUrl) {
    return {
        {u"گوگل پلی"_s, u"lib/assets/images/Google-Play-Badge-logo-01.png"_s,
         googlePlayUrl + u"/store/apps/details?id="_s + applicationId()},
        {u"کافه بازار"_s, u"lib/assets/images/Cafebazaar-Logo.png"_s,
         u"bazaar://details?id="_s + applicationId()},
        {u"مایکت"_s, u"lib/assets/images/myket-logo-40.png"_s, u"myket://details?id="_s + applicationId()},
    };
}

StoreSelectionSheet::StoreSelectionSheet(const QString& googlePlayUrl, QWidget* parent)
    : BottomSheet(parent) {
    setObjectName(u"StoreSelectionSheet"_s);
    int n = 0;
    for (const Store& store : stores(googlePlayUrl)) {
        auto* row = new StoreRow(
            store, [this, address = store.address] { emit storeChosen(address); }, this);
        row->setObjectName(u"storeRow%1"_s.arg(n++));
        addWidget(row);
    }
}

} // namespace scanvo
