#include "ui/services/services_page.h"

#include "core/context/app_context.h"
#include "core/services/category_item.h"
#include "platform/platform_services.h"
#include "ui/services/category_row.h"
#include "ui/services/destination_page_controller.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/controller_registry.h"
#include "ui/toolkit/theme.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace scanvo {

ServicesPage::ServicesPage(AppContext& context, QJsonObject startupData, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_startupData(std::move(startupData)) {
    setObjectName(QStringLiteral("servicesPage"));
    m_controller = ControllerRegistry::instance().put<DestinationPageController>(this);

    m_scroll = build::verticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("servicesScroll"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("servicesContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    column->addWidget(header(QStringLiteral(u"تبدیل ها")));
    column->addWidget(card(QStringLiteral("Converts"), QStringLiteral("convertsCard")));
    column->addSpacing(12);
    m_toolsHeader = header(QStringLiteral(u"ابزارها"));
    m_toolsHeader->setObjectName(QStringLiteral("toolsHeader"));
    column->addWidget(m_toolsHeader);
    column->addWidget(card(QStringLiteral("Services"), QStringLiteral("servicesCard")));
    column->addStretch(1);
    m_scroll->setWidget(content);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    if (m_controller)
        m_controller->attach(m_scroll, m_toolsHeader);
}

QLabel* ServicesPage::header(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("sectionHeader"));
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(4, 4, 4, 4);
    return label;
}

QWidget* ServicesPage::card(const QString& key, const QString& name) {
    auto* frame = new QFrame;
    frame->setObjectName(name);
    frame->setProperty("card", true);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    const QList<CategoryItem> items = parselist(m_startupData, key);
    for (qsizetype i = 0; i < items.size(); ++i)
        rows->addWidget(new CategoryRow(m_context.platform(), items.at(i), i == items.size() - 1, frame));
    return frame;
}

} // namespace scanvo
