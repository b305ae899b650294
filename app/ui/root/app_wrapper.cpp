#include "ui/root/app_wrapper.h"

#include <QVBoxLayout>

namespace scanvo {

AppWrapper::AppWrapper(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child ? child : new QWidget) {
    setObjectName(QStringLiteral("appWrapper"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_child);
}

} // namespace scanvo
