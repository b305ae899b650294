#include "core/common/async.h"
#include "core/common/result.h"

#include "support/test_main.h"

using namespace scanvo;

class TestResult : public QObject {
    Q_OBJECT
private slots:
    void carriesValueOrError() {
        auto good = Result<int>::success(7);
        QVERIFY(good.ok());
        QCOMPARE(good.value(), 7);
        auto bad = Result<int>::failure(QStringLiteral("disk full"));
        QVERIFY(!bad.ok());
        QCOMPARE(bad.error(), QStringLiteral("disk full"));
    }

    void deliversLaterNotInline() {
        QObject context;
        bool called = false;
        deliverLater<Status<>>(
            &context, [&](Status<> s) { called = s.ok(); }, succeeded());
        QVERIFY(!called);
        QTRY_VERIFY(called);
    }

    void dropsDeliveryWhenContextIsGone() {
        bool called = false;
        {
            QObject context;
            deliverLater<Status<>>(
                &context, [&](Status<>) { called = true; }, succeeded());
        }
        QCoreApplication::processEvents();
        QTest::qWait(10);
        QVERIFY(!called);
    }
};

SCANVO_TEST_MAIN(TestResult)
#include "tst_result.moc"
