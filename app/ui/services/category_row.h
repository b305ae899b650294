#pragma once

#include "core/services/category_item.h"

#include "ui/toolkit/tap_button.h"

namespace scanvo {

class PlatformServices;

// One entry of a services card: icon, label, the green "(رایگان)" badge when free, and an
// arrow in the reading direction at the far end; a thin line under it unless it is the last
// row of its card. A click opens the entry's address through the URL launcher of `services`.
class CategoryRow : public TapButton {
    Q_OBJECT
public:
    CategoryRow(PlatformServices& services, const CategoryItem& item, bool isLast, QWidget* parent = nullptr);

    const CategoryItem& item() const { return m_item; }
    bool drawsLine() const { return !m_isLast; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    CategoryItem m_item;
    bool m_isLast;
};

} // namespace scanvo
