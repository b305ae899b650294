// Each line of a page's reading voted on among other preparations' readings of it.
#include "ocr/line_vote.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::ocr::PlacedLine;

namespace {

// Where the voters' lines lie against the line voted on.
enum class Place { Over, Below, HalfOfIt, SlightlyOff };

PlacedLine placed(const QString& text, Place place = Place::Over) {
    PlacedLine line{text.toStdString(), 60.0f, 100, 200, 500, 230};
    switch (place) {
    case Place::Over:
        break;
    case Place::Below: // the next line of the page
        line.top += 40;
        line.bottom += 40;
        break;
    case Place::HalfOfIt: // the engine cut the line in two on this preparation
        line.left = 300;
        break;
    case Place::SlightlyOff: // another scale's box, rounded otherwise
        line.left += 6;
        line.top -= 3;
        line.right -= 4;
        line.bottom += 2;
        break;
    }
    return line;
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TestLineVote : public QObject {
    Q_OBJECT

private slots:
    void votesOnEachLine_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("voters");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("expected");

        QTest::newRow("three readings agree against the one kept")
            << u"تام پرونده"_s << QStringList{u"نام پرونده"_s, u"نام پرونده"_s, u"نام پرونده"_s}
            << Place::Over << u"نام پرونده"_s;
        QTest::newRow("boxes of another scale are the same line")
            << u"تام پرونده"_s << QStringList{u"نام پرونده"_s, u"نام پرونده"_s, u"نام پرونده"_s}
            << Place::SlightlyOff << u"نام پرونده"_s;
        // Each reading misreads another letter; the one with a single misread letter against
        // each of the others is the one the others agree with most.
        QTest::newRow("the reading the others differ from least")
            << u"تام بروتده"_s << QStringList{u"نام پرونده"_s, u"نام بروند"_s, u"تام پرونده"_s} << Place::Over
            << u"نام پرونده"_s;
        QTest::newRow("a tie keeps the line as read")
            << u"نام پروندا"_s << QStringList{u"نام پروندب"_s, u"نام پروندا"_s, u"نام پروندج"_s}
            << Place::Over << u"نام پروندا"_s;
        QTest::newRow("two readings are no vote")
            << u"تام پرونده"_s << QStringList{u"نام پرونده"_s, u"نام پرونده"_s} << Place::Over
            << u"تام پرونده"_s;
        QTest::newRow("lines elsewhere on the page are no reading of it")
            << u"تام پرونده"_s << QStringList{u"نام پرونده"_s, u"نام پرونده"_s, u"نام پرونده"_s}
            << Place::Below << u"تام پرونده"_s;
        QTest::newRow("a line cut in two elsewhere is no reading of it")
            << u"تام پرونده"_s << QStringList{u"پرونده"_s, u"پرونده"_s, u"پرونده"_s} << Place::HalfOfIt
            << u"تام پرونده"_s;
    }
    void votesOnEachLine() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, voters);
        QFETCH(Place, place);
        QFETCH(QString, expected);
        std::vector<PlacedLine> lines{placed(chosen)};
        std::vector<std::vector<PlacedLine>> readings;
        for (const QString& voter : voters)
            readings.push_back({placed(voter, place)});
        std::vector<const std::vector<PlacedLine>*> voting;
        for (const auto& reading : readings)
            voting.push_back(&reading);
        scanvo::ocr::voteLines(lines, voting);
        QCOMPARE(QString::fromStdString(lines.front().text), expected);
    }

    // Every line is voted on by the voters' lines over it alone: a voter's reading of the next
    // line never takes the place of this one.
    void votesLineByLine() {
        std::vector<PlacedLine> chosen{placed(u"تام پرونده"_s), placed(u"اندازف صفحه"_s, Place::Below)};
        std::vector<std::vector<PlacedLine>> readings(
            3, {placed(u"نام پرونده"_s), placed(u"اندازهٔ صفحه"_s, Place::Below)});
        readings[2][1].text = "اندازف صفحه";
        std::vector<const std::vector<PlacedLine>*> voting;
        for (const auto& reading : readings)
            voting.push_back(&reading);
        scanvo::ocr::voteLines(chosen, voting);
        QCOMPARE(QString::fromStdString(chosen[0].text), u"نام پرونده"_s);
        QCOMPARE(QString::fromStdString(chosen[1].text), u"اندازهٔ صفحه"_s);
    }
};

SCANVO_TEST_MAIN(TestLineVote)
#include "tst_line_vote.moc"
