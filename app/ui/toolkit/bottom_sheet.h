#pragma once

#include <QFrame>

class QVBoxLayout;

namespace scanvo {

// The container of a modal bottom sheet: the card colour, rounded top corners, a small
// handle, then the content in a column. Hand it to Navigator::showBottomSheet; the sheet
// takes the height its content needs (at most 90 % of the window).
class BottomSheet : public QFrame {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_content; }
    void addWidget(QWidget* widget);
    void setHandleVisible(bool visible);

private:
    QWidget* m_handle = nullptr;
    QVBoxLayout* m_content = nullptr;
};

} // namespace scanvo
