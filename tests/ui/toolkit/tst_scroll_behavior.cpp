#include "ui/toolkit/custom_scroll_behavior.h"

#include "support/test_main.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace scanvo;
using namespace Qt::StringLiterals;

// A horizontal strip of buttons, wider than its area, as the home page has.
class TestScrollBehavior : public QObject {
    Q_OBJECT

    std::unique_ptr<QScrollArea> m_area;
    QList<QPushButton*> m_buttons;
    int m_clicks = 0;

    QWindow* window() { return m_area->windowHandle(); }
    QPoint at(QWidget* w, QPoint local) { return w->mapTo(m_area.get(), local); }
    void drag(QWidget* from, int dx, int dy) {
        QPoint p = at(from, from->rect().center());
        QTest::mousePress(window(), Qt::LeftButton, {}, p);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window(), p + QPoint(dx * i / 10, dy * i / 10));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, p + QPoint(dx, dy));
    }
    int value() const { return m_area->horizontalScrollBar()->value(); }

    void build(Qt::LayoutDirection direction) {
        m_area = std::make_unique<QScrollArea>();
        m_area->setLayoutDirection(direction);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        m_buttons.clear();
        m_clicks = 0;
        for (int i = 0; i < 12; ++i) {
            auto* b = new QPushButton(QString::number(i));
            b->setFixedSize(100, 80);
            connect(b, &QPushButton::clicked, this, [this] { ++m_clicks; });
            row->addWidget(b);
            m_buttons << b;
        }
        m_area->setWidget(strip);
        m_area->resize(300, 100);
        CustomScrollBehavior::apply(m_area.get());
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    }

private slots:
    void init() { build(Qt::LeftToRight); }
    void cleanup() { m_area.reset(); }

    void mouseDragScrollsWithoutClicking_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("dx");
        QTest::newRow("left to right, drag left") << Qt::LeftToRight << -150;
        QTest::newRow("right to left, drag right") << Qt::RightToLeft << 150;
    }
    void mouseDragScrollsWithoutClicking() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, dx);
        build(direction);
        const int before = value();
        drag(m_buttons.at(1), dx, 0);
        QCOMPARE(value() - before, 150); // towards the end of the strip in its reading order
        QCOMPARE(m_clicks, 0);
        QVERIFY(!m_buttons.at(1)->isDown());
    }

    void aClickWithoutMovingStillClicks() {
        const QPoint p = at(m_buttons.at(0), QPoint(50, 40));
        QTest::mouseClick(window(), Qt::LeftButton, {}, p);
        QCOMPARE(m_clicks, 1);
        QCOMPARE(value(), 0);
    }

    void touchDragScrolls() {
        QPointingDevice* finger = QTest::createTouchDevice();
        const QPoint p = at(m_buttons.at(1), QPoint(50, 40));
        QTest::touchEvent(window(), finger).press(0, p);
        for (int i = 1; i <= 20; ++i)
            QTest::touchEvent(window(), finger).move(0, p - QPoint(i * 8, 0));
        QTest::touchEvent(window(), finger).release(0, p - QPoint(160, 0));
        QTRY_VERIFY(value() >= 100);
    }

    void verticalWheelScrollsASidewaysStrip() {
        const QPoint p = at(m_buttons.at(0), QPoint(50, 40));
        QWheelEvent wheel(QPointF(p), QPointF(m_area->mapToGlobal(p)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_buttons.at(0), &wheel);
        QCOMPARE(value(), 120);
    }
};

SCANVO_TEST_MAIN(TestScrollBehavior)
#include "tst_scroll_behavior.moc"
