#include "core/session/session_store.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using namespace scanvo;

class TestSessionStore : public QObject {
    Q_OBJECT

private slots:
    // Which typed reads find a value: only the one of its own type.
    void typedReadsFindOnlyTheirOwnType_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("type"); // the one type that reads it, or empty for none
        QTest::newRow("text") << QJsonValue(u"30"_s) << u"text"_s;
        QTest::newRow("number") << QJsonValue(30) << u"number"_s;
        QTest::newRow("boolean") << QJsonValue(false) << u"bool"_s;
        QTest::newRow("list") << QJsonValue(QJsonArray{1, u"a"_s}) << u"list"_s;
        QTest::newRow("map") << QJsonValue(QJsonObject{{u"k"_s, 1}}) << u"map"_s;
        QTest::newRow("empty text") << QJsonValue(QString()) << u"text"_s;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    }
    void typedReadsFindOnlyTheirOwnType() {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, type);
        SessionStore store;
        store.set(u"ConvertDelay"_s, stored);
        QCOMPARE(store.get<QString>(u"ConvertDelay"_s).has_value(), type == u"text");
        QCOMPARE(store.get<double>(u"ConvertDelay"_s).has_value(), type == u"number");
        QCOMPARE(store.get<bool>(u"ConvertDelay"_s).has_value(), type == u"bool");
        QCOMPARE(store.get<QJsonArray>(u"ConvertDelay"_s).has_value(), type == u"list");
        QCOMPARE(store.get<QJsonObject>(u"ConvertDelay"_s).has_value(), type == u"map");
        QCOMPARE(store.value(u"ConvertDelay"_s).has_value(), !type.isEmpty());
        if (!type.isEmpty())
            QCOMPARE(*store.value(u"ConvertDelay"_s), stored); // kept as it was given
    }

    void keysAreExactAndValuesReplaced() {
        SessionStore store;
        QVERIFY(!store.get<QString>(u"Token"_s));
        store.set(u"Token"_s, u"first"_s);
        store.set(u"Token"_s, u"second"_s);
        QCOMPARE(store.get<QString>(u"Token"_s), u"second"_s);
        QVERIFY(!store.get<QString>(u"token"_s));
        QVERIFY(!store.get<QString>(u"Token "_s));
        store.set(u"Token"_s, 5);
        QVERIFY(!store.get<QString>(u"Token"_s));
        QCOMPARE(store.get<double>(u"Token"_s), 5.0);
    }
};

SCANVO_TEST_MAIN(TestSessionStore)
#include "tst_session_store.moc"
