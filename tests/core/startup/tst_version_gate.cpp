#include "core/startup/version_gate.h"

#include "support/test_main.h"

using namespace scanvo;
using namespace Qt::StringLiterals;
using Kind = UpdateDecision::Kind;

class TestVersionGate : public QObject {
    Q_OBJECT
private slots:
    void decisions_data() {
        QTest::addColumn<QJsonValue>("minimum");
        QTest::addColumn<QJsonValue>("last");
        QTest::addColumn<QJsonValue>("link");
        QTest::addColumn<bool>("decided");
        QTest::addColumn<int>("kind");
        const QJsonValue web(u"https://example.org/download"_s);
        QTest::newRow("21/21 forces")
            << QJsonValue(u"21"_s) << QJsonValue(u"21"_s) << web << true << int(Kind::Forced);
        QTest::newRow("22/25 forces")
            << QJsonValue(u"22"_s) << QJsonValue(u"25"_s) << web << true << int(Kind::Forced);
        QTest::newRow("20/22 offers")
            << QJsonValue(u"20"_s) << QJsonValue(u"22"_s) << web << true << int(Kind::Optional);
        QTest::newRow("20/21 nothing")
            << QJsonValue(u"20"_s) << QJsonValue(u"21"_s) << web << true << int(Kind::None);
        QTest::newRow("no update needs no link")
            << QJsonValue(u"20"_s) << QJsonValue(u"21"_s) << QJsonValue() << true << int(Kind::None);
        QTest::newRow("version not an integer")
            << QJsonValue(u"20.5"_s) << QJsonValue(u"21"_s) << web << false << 0;
        QTest::newRow("version a JSON number") << QJsonValue(20) << QJsonValue(u"21"_s) << web << false << 0;
        QTest::newRow("version missing") << QJsonValue() << QJsonValue(u"22"_s) << web << false << 0;
        QTest::newRow("update link missing")
            << QJsonValue(u"20"_s) << QJsonValue(u"22"_s) << QJsonValue() << false << 0;
        QTest::newRow("update link not a web address") << QJsonValue(u"21"_s) << QJsonValue(u"21"_s)
                                                       << QJsonValue(u"file:///c:/setup.exe"_s) << false << 0;
    }
    void decisions() {
        QFETCH(QJsonValue, minimum);
        QFETCH(QJsonValue, last);
        QFETCH(QJsonValue, link);
        QFETCH(bool, decided);
        QFETCH(int, kind);
        QJsonObject answer;
        if (!minimum.isNull())
            answer.insert(u"WindowsMinimumVersion"_s, minimum);
        if (!last.isNull())
            answer.insert(u"WindowsLastVersion"_s, last);
        if (!link.isNull())
            answer.insert(u"UpdateLink"_s, link);
        const std::optional<UpdateDecision> decision = decideUpdate(answer, 21);
        QCOMPARE(decision.has_value(), decided);
        if (decision) {
            QCOMPARE(int(decision->kind), kind);
            QCOMPARE(decision->lastVersion, last.toString().toInt());
            if (decision->kind != Kind::None)
                QCOMPARE(decision->updateLink, link.toString());
        }
    }
};

SCANVO_TEST_MAIN(TestVersionGate)
#include "tst_version_gate.moc"
