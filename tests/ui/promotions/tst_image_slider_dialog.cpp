// The picture slider: arrows and dots for none, one and three pictures, goToPage, swipes,
// "بستن", a picture that cannot be fetched, and a second opening starting at the first page.

#include "ui/promotions/image_slider_dialog.h"
#include "ui/promotions/slider_dots.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/page_controller.h"
#include "ui/toolkit/page_view.h"
#include "ui/toolkit/safe_network_image.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>
#include <QToolButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray png(QRgb colour) {
    QImage image(60, 70, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

class TestImageSliderDialog : public QObject {
    Q_OBJECT

    ScriptableServer m_server;
    std::unique_ptr<Navigator> m_navigator;

    QStringList urls(int count, const QString& prefix = u"p"_s) const {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << m_server.origin().toString() + u"/%1%2.png"_s.arg(prefix).arg(i);
        return list;
    }
    ImageSliderDialog* open(const QStringList& list) {
        ImageSliderDialog* dialog = showImageSliderDialog(m_navigator->top(), list);
        if (dialog && !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
            return nullptr;
        return dialog;
    }

private slots:
    void initTestCase() {
        qApp->setLayoutDirection(Qt::RightToLeft);
        QVERIFY(m_server.listen());
        m_server.setResponder([](const RecordedRequest& request) {
            if (request.path.contains("missing"))
                return ScriptedAnswer::text(404, "no", "text/plain");
            return ScriptedAnswer::text(200, png(qRgb(30, 140, 90)), "image/png");
        });
    }
    void init() {
        m_navigator = std::make_unique<Navigator>();
        m_navigator->resize(480, 760);
        m_navigator->push(new QWidget);
        m_navigator->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_navigator.get()));
    }
    void cleanup() { m_navigator.reset(); }

    void arrowsAndDots_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void arrowsAndDots() {
        QFETCH(int, count);
        ImageSliderDialog* dialog = open(urls(count, u"a"_s));
        QVERIFY(dialog);
        QCOMPARE(dialog->pageView()->size(), QSize(300, 350));
        QCOMPARE(dialog->dots()->count(), count);
        QCOMPARE(dialog->nextButton() != nullptr, count > 1);
        QCOMPARE(dialog->previousButton() != nullptr, count > 1);
        if (count >= 1) {
            QCOMPARE(dialog->dots()->dotWidth(0), 24.0);
            QCOMPARE(dialog->dots()->dotColor(0), QColor(0xFF2196F3));
        }
        if (count == 3) {
            QCOMPARE(dialog->dots()->dotWidth(1), 8.0);
            // Both full height; the next one at the left edge in a right-to-left layout.
            QCOMPARE(dialog->nextButton()->height(), 350);
            QCOMPARE(dialog->nextButton()->x(), 0);
            QVERIFY(dialog->previousButton()->x() > 200);
            QVERIFY(dialog->nextButton()->isEnabled());
            QVERIFY(!dialog->previousButton()->isEnabled());

            QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
            QCOMPARE(dialog->currentPage(), 1);
            QVERIFY(dialog->nextButton()->isEnabled());
            QVERIFY(dialog->previousButton()->isEnabled());
            QTest::mouseClick(dialog->nextButton(), Qt::LeftButton);
            QCOMPARE(dialog->currentPage(), 2);
            QVERIFY(!dialog->nextButton()->isEnabled());
            QVERIFY(dialog->previousButton()->isEnabled());
            // The dots move over 300 ms to the last page.
            QVERIFY(dialog->dots()->isAnimating());
            QTRY_COMPARE(dialog->dots()->dotWidth(2), 24.0);
            QCOMPARE(dialog->dots()->dotWidth(0), 8.0);
            QCOMPARE(dialog->dots()->dotColor(1), QColor(0xFFBDBDBD));
            QTRY_COMPARE(dialog->pageView()->controller()->position(), 2.0);
            // The third page lies two widths to the left, now in view.
            QCOMPARE(dialog->pageView()->pageWidget(2)->x(), 0);
        }
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(m_navigator->depth(), 1);
    }

    // A disabled arrow is drawn faint (black at 38 %), never darker than an arrow in use.
    void aDisabledArrowIsFaint() {
        ImageSliderDialog* dialog = open(urls(3, u"f"_s));
        QVERIFY(dialog);
        const auto strongestAlpha = [](const QIcon& icon, QIcon::Mode mode) {
            const QImage drawn = icon.pixmap(QSize(28, 28), mode).toImage();
            int strongest = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x)
                    strongest = std::max(strongest, qAlpha(drawn.pixel(x, y)));
            }
            return strongest;
        };
        const QIcon arrow = dialog->previousButton()->icon();
        QCOMPARE(strongestAlpha(arrow, QIcon::Normal), 255);
        const int faint = strongestAlpha(arrow, QIcon::Disabled);
        QVERIFY2(faint > 0 && faint <= 0x62, qPrintable(QString::number(faint)));
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(m_navigator->depth(), 1);
    }

    void goToPageIgnoresPagesOutsideTheList() {
        ImageSliderDialog* dialog = open(urls(3, u"b"_s));
        dialog->goToPage(-1);
        dialog->goToPage(3);
        QCOMPARE(dialog->currentPage(), 0);
        dialog->goToPage(2);
        QCOMPARE(dialog->currentPage(), 2);
        QCOMPARE(dialog->dots()->current(), 2);
        QVERIFY(!dialog->nextButton()->isEnabled());
    }

    void theBlueDotFollowsASwipe() {
        ImageSliderDialog* dialog = open(urls(3, u"c"_s));
        QWidget* view = dialog->pageView();
        QWindow* window = m_navigator->windowHandle();
        const QPoint start = view->mapTo(m_navigator.get(), QPoint(150, 175));
        // Right to left: the next page comes in from the left, so the drag goes rightwards.
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, start + QPoint(12 * i, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(120, 0));
        QTRY_COMPARE(dialog->currentPage(), 1);
        QCOMPARE(dialog->dots()->current(), 1);
        QVERIFY(dialog->previousButton()->isEnabled());
    }

    void aPictureThatCannotBeFetchedLeavesItsPageEmpty() {
        QStringList list = urls(2, u"d"_s);
        list[1] = m_server.origin().toString() + u"/missing.png"_s;
        ImageSliderDialog* dialog = open(list);
        auto* good = qobject_cast<SafeNetworkImage*>(dialog->pageView()->pageWidget(0));
        QTRY_COMPARE(good->shown(), SafeNetworkImage::Shown::Picture);
        dialog->goToPage(1);
        QTRY_VERIFY(dialog->pageView()->pageWidget(1));
        auto* bad = qobject_cast<SafeNetworkImage*>(dialog->pageView()->pageWidget(1));
        QTRY_COMPARE(bad->shown(), SafeNetworkImage::Shown::Blank);
    }

    void aSecondOpeningStartsAtTheFirstPageFromTheCache() {
        const QStringList list = urls(3, u"e"_s);
        ImageSliderDialog* first = open(list);
        auto* picture = qobject_cast<SafeNetworkImage*>(first->pageView()->pageWidget(0));
        QTRY_COMPARE(picture->shown(), SafeNetworkImage::Shown::Picture);
        first->goToPage(2);
        QTest::mouseClick(first->closeButton(), Qt::LeftButton);
        QTRY_COMPARE(m_navigator->depth(), 1);
        const int requests = m_server.requestCount();

        ImageSliderDialog* second = open(list);
        QCOMPARE(second->currentPage(), 0);
        QCOMPARE(second->dots()->current(), 0);
        auto* again = qobject_cast<SafeNetworkImage*>(second->pageView()->pageWidget(0));
        QCOMPARE(again->shown(), SafeNetworkImage::Shown::Picture);
        QCOMPARE(m_server.requestCount(), requests);
    }

    void aTapOutsideClosesIt() {
        open(urls(1, u"f"_s));
        QCOMPARE(m_navigator->depth(), 2);
        QTest::mouseClick(m_navigator->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(m_navigator->depth(), 1);
    }
};

SCANVO_TEST_MAIN(TestImageSliderDialog)
#include "tst_image_slider_dialog.moc"
