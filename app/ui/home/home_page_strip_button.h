#pragma once

#include "core/services/category_item.h"

#include "ui/toolkit/tap_button.h"

namespace scanvo {

class PlatformServices;

// One entry of a home page strip: a card 140 × 90 with the entry's icon (24 × 24) above its
// label, the badge "رایگان" on the top-left corner when free. A click opens the address
// through the URL launcher of `services`.
class HomePageStripButton : public TapButton {
    Q_OBJECT
public:
    HomePageStripButton(PlatformServices& services, const CategoryItem& item, QWidget* parent = nullptr);

    const CategoryItem& item() const { return m_item; }

    QSize sizeHint() const override { return {140 + 2 * margin, 90 + 2 * margin}; }

    // Each button keeps its own margin around the card; the strip adds no separators.
    static constexpr int margin = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CategoryItem m_item;
};

} // namespace scanvo
