#include "core/capture/conversion_cooldown.h"

#include "support/test_main.h"

using namespace scanvo;

namespace {
std::optional<QString> text(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TestConversionCooldown : public QObject {
    Q_OBJECT
private slots:
    void cooldown_data() {
        QTest::addColumn<std::optional<QString>>("last");
        QTest::addColumn<std::optional<QString>>("delay");
        QTest::addColumn<bool>("hasConvertedBefore");
        QTest::addColumn<int>("remaining");
        const qint64 now = 1'700'000'000'000;
        const auto at = [&](qint64 offsetMs) {
            return std::optional<QString>(QString::number(now + offsetMs));
        };
        QTest::newRow("nothing stored") << std::optional<QString>() << text("60") << false << 0;
        QTest::newRow("20.9 s ago") << at(-20'900) << text("60") << true << 40;
        QTest::newRow("61 s ago") << at(-61'000) << text("60") << true << 0;
        QTest::newRow("29.5 s ahead") << at(29'500) << text("60") << true << 89;
        QTest::newRow("a year ahead: capped") << at(365LL * 86'400'000) << text("60") << true << 120;
        QTest::newRow("delay absent") << at(-1'000) << std::optional<QString>() << true << 0;
        QTest::newRow("delay not an integer") << at(-1'000) << text("1.5") << true << 0;
        QTest::newRow("stored text not an integer") << text("soon") << text("60") << false << 0;
        QTest::newRow("out of the range of a date") << text("9000000000000000000") << text("60") << true << 0;
        QTest::newRow("beyond 64 bits") << text("99999999999999999999999") << text("60") << false << 0;
    }
    void cooldown() {
        QFETCH(std::optional<QString>, last);
        QFETCH(std::optional<QString>, delay);
        QFETCH(bool, hasConvertedBefore);
        QFETCH(int, remaining);
        const CooldownCheck check = checkCooldown(last, delay, 1'700'000'000'000);
        QCOMPARE(check.hasConvertedBefore, hasConvertedBefore);
        QCOMPARE(check.remainingSeconds, remaining);
    }
};

SCANVO_TEST_MAIN(TestConversionCooldown)
#include "tst_conversion_cooldown.moc"
