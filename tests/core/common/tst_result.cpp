#include "core/common/async.h"
#include "core/common/result.h"

#include "support/test_main.h"

#include <array>
#include <utility>

using namespace scanvo;

namespace {

// A range that notes when it is destroyed; the moved-from shell of a move notes nothing.
struct WatchedRange {
    explicit WatchedRange(bool* destroyed)
        : m_destroyed(destroyed) {}
    WatchedRange(WatchedRange&& other) noexcept
        : m_values(other.m_values)
        , m_destroyed(std::exchange(other.m_destroyed, nullptr)) {}
    WatchedRange(const WatchedRange&) = delete;
    WatchedRange& operator=(const WatchedRange&) = delete;
    WatchedRange& operator=(WatchedRange&&) = delete;
    ~WatchedRange() {
        if (m_destroyed)
            *m_destroyed = true;
    }
    const int* begin() const { return m_values.data(); }
    const int* end() const { return m_values.data() + m_values.size(); }

    std::array<int, 3> m_values{1, 2, 3};
    bool* m_destroyed;
};

Result<WatchedRange> watched(bool* destroyed) {
    return Result<WatchedRange>::success(WatchedRange(destroyed));
}

Result<QStringList> words() {
    return Result<QStringList>::success(
        {QStringLiteral("a rather long first word"), QStringLiteral("second")});
}

} // namespace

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

    // A loop over the value of a temporary Result must not outlive what it iterates over.
    void loopOverTheValueOfATemporary() {
        bool destroyed = false;
        int sum = 0;
        for (int v : watched(&destroyed).value()) {
            QVERIFY(!destroyed);
            sum += v;
        }
        QCOMPARE(sum, 6);
        QVERIFY(destroyed);

        QStringList seen;
        for (const QString& word : words().value())
            seen.append(word);
        QCOMPARE(seen, (QStringList{QStringLiteral("a rather long first word"), QStringLiteral("second")}));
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
