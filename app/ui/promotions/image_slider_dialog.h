#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>

class QToolButton;

namespace scanvo {

class AppButton;
class PageController;
class PageView;
class SliderDots;

// The picture slider: a 300 × 350 page view with one picture per address (the next one in
// the reading direction), arrow buttons when there is more than one, page dots and "بستن".
class ImageSliderDialog : public QFrame {
    Q_OBJECT
public:
    explicit ImageSliderDialog(QStringList imageUrls, QWidget* parent = nullptr);

    int currentPage() const { return m_currentPage; }
    // Animates to `page` over 300 ms; a page outside the list does nothing.
    void goToPage(int page);

    PageView* pageView() const { return m_pages; }
    // Null when there is at most one picture.
    QToolButton* nextButton() const { return m_next; }
    QToolButton* previousButton() const { return m_previous; }
    SliderDots* dots() const { return m_dots; }
    AppButton* closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateView();
    void placeArrows();

    QStringList m_imageUrls;
    int m_currentPage = 0;
    PageController* m_pageController;
    QWidget* m_box;
    PageView* m_pages;
    QToolButton* m_next = nullptr;
    QToolButton* m_previous = nullptr;
    SliderDots* m_dots;
    AppButton* m_close;
};

// Opens the slider over `context`'s window as a modal dialog that a tap outside closes; it
// returns nothing. Null when `context` is in no navigator.
ImageSliderDialog* showImageSliderDialog(QWidget* context, const QStringList& imageUrls);

} // namespace scanvo
