#include "core/services/category_item.h"

#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace scanvo;

namespace {
// The JSON of these tests is written with single quotes, to keep it readable.
QJsonObject startupData(QByteArray json) {
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}
} // namespace

class TestCategoryItem : public QObject {
    Q_OBJECT
private slots:
    void isfreeRule_data() {
        QTest::addColumn<QByteArray>("isfree");
        QTest::addColumn<bool>("expected");
        QTest::newRow("json true") << QByteArray("true") << true;
        QTest::newRow("TRUE") << QByteArray("\"TRUE\"") << true;
        QTest::newRow("True") << QByteArray("\"True\"") << true;
        QTest::newRow("json false") << QByteArray("false") << false;
        QTest::newRow("false text") << QByteArray("\"false\"") << false;
        QTest::newRow("yes") << QByteArray("\"yes\"") << false;
        QTest::newRow("number 1") << QByteArray("1") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("missing") << QByteArray() << false;
    }
    void isfreeRule() {
        QFETCH(QByteArray, isfree);
        QFETCH(bool, expected);
        QByteArray entry = "{'image':'https://x/i.svg','label':'L','url':'https://x/','extra':5";
        if (!isfree.isEmpty())
            entry += ",'isfree':" + isfree;
        entry += "}";
        const auto items = parselist(startupData("{'Converts':[" + entry + "]}"), QStringLiteral("Converts"));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).isFree, expected);
        QCOMPARE(items.at(0).label, QStringLiteral("L"));
        QCOMPARE(items.at(0).image, QStringLiteral("https://x/i.svg"));
        QCOMPARE(items.at(0).url, QStringLiteral("https://x/"));
    }

    void malformedEntriesAreSkipped() {
        const auto data =
            startupData("{'Services':[ {'image':'a','label':'first','url':'u'}, 'not an entry', 7, null, "
                        "{'image':'a','url':'u'}, {'image':3,'label':'bad image','url':'u'}, "
                        "{'image':'b','label':'second','url':'v','isfree':'true'}]}");
        const auto items = parselist(data, QStringLiteral("Services"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).label, QStringLiteral("first"));
        QCOMPARE(items.at(1).label, QStringLiteral("second"));
        QVERIFY(items.at(1).isFree);
        QVERIFY(parselist(data, QStringLiteral("Converts")).isEmpty());
        QVERIFY(parselist(startupData("{'Converts':{'image':'a'}}"), QStringLiteral("Converts")).isEmpty());
    }

    void stripSplit_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 1 << 0;
        QTest::newRow("5") << 5 << 3 << 2;
        QTest::newRow("6") << 6 << 3 << 3;
    }
    void stripSplit() {
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, second);
        QList<CategoryItem> items;
        for (int i = 0; i < count; ++i)
            items.append(CategoryItem{QString(), QString::number(i), QString(), false});
        const auto [a, b] = splitInTwoStrips(items);
        QCOMPARE(a.size(), first);
        QCOMPARE(b.size(), second);
        QCOMPARE(a + b, items);
        if (count > 0)
            QCOMPARE(a.first().label, QStringLiteral("0"));
    }

    void promotions() {
        const auto ads = promotionEntries(
            startupData("{'Slider':[ {'title':'T','url':'https://x','image':'https://x/p.png'}, 'not a "
                        "promotion', {'title':null,'subtitle':5,'url':'u','image':'i'}]}"));
        QCOMPARE(ads.size(), 2);
        QCOMPARE(ads.at(0).value(QStringLiteral("subtitle")), QString());
        QCOMPARE(ads.at(0).value(QStringLiteral("title")), QStringLiteral("T"));
        QCOMPARE(ads.at(1).value(QStringLiteral("title")), QString());
        QCOMPARE(ads.at(1).value(QStringLiteral("subtitle")), QStringLiteral("5"));
        QVERIFY(promotionEntries(startupData("{'Slider':'none'}")).isEmpty());
        QVERIFY(promotionEntries(QJsonObject()).isEmpty());
    }
};

SCANVO_TEST_MAIN(TestCategoryItem)
#include "tst_category_item.moc"
