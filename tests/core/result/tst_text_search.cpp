#include "core/result/text_search.h"

#include "support/test_main.h"

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// The runs written out: plain text as it is, the current match in {braces}, other matches in
// <angle brackets>.
QString describe(const QList<TextRun>& runs) {
    QString out;
    for (const TextRun& run : runs) {
        switch (run.style) {
        case RunStyle::Plain:
            out += run.text;
            break;
        case RunStyle::CurrentMatch:
            out += u'{' + run.text + u'}';
            break;
        case RunStyle::OtherMatch:
            out += u'<' + run.text + u'>';
            break;
        }
    }
    return out;
}

QString joined(const QList<TextRun>& runs) {
    QString out;
    for (const TextRun& run : runs)
        out += run.text;
    return out;
}

// Plain and match runs alternate: two plain runs never follow each other, and no run is
// empty unless it is the single run of an empty text.
bool wellFormed(const QList<TextRun>& runs) {
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (runs.at(i).text.isEmpty() && runs.size() > 1)
            return false;
        if (i > 0 && runs.at(i).style == RunStyle::Plain && runs.at(i - 1).style == RunStyle::Plain)
            return false;
    }
    return true;
}

} // namespace

class TestTextSearch : public QObject {
    Q_OBJECT
private slots:
    void searchRuns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<qsizetype>>("positions");

        using P = QList<qsizetype>;
        QTest::newRow("case does not matter, the text keeps its own")
            << u"Hello hello HELLO"_s << u"hELLo"_s << u"{Hello} <hello> <HELLO>"_s << P{0, 6, 12};
        QTest::newRow("query is trimmed")
            << u"a cat, a cat"_s << u"  cat \t"_s << u"a {cat}, a <cat>"_s << P{2, 9};
        QTest::newRow("inner spaces of the query stay")
            << u"a cat, acat"_s << u" a cat"_s << u"{a cat}, acat"_s << P{0};
        QTest::newRow("no match") << u"nothing here"_s << u"xyz"_s << u"nothing here"_s << P{};
        QTest::newRow("matches at both ends") << u"abXYab"_s << u"ab"_s << u"{ab}XY<ab>"_s << P{0, 4};
        QTest::newRow("the whole text") << u"Word"_s << u"WORD"_s << u"{Word}"_s << P{0};
        QTest::newRow("overlap in three letters: taken once") << u"aaa"_s << u"aa"_s << u"{aa}a"_s << P{0};
        QTest::newRow("overlap in four letters: side by side")
            << u"aaaa"_s << u"aa"_s << u"{aa}<aa>"_s << P{0, 2};
        QTest::newRow("self-overlapping word") << u"abababa"_s << u"aba"_s << u"{aba}b<aba>"_s << P{0, 4};
        QTest::newRow("persian with zero-width non-joiner")
            << u"می\u200cخواهم و می\u200cخواهی"_s << u"می\u200cخواه"_s
            << u"{می\u200cخواه}م و <می\u200cخواه>ی"_s << P{0, 11};
        QTest::newRow("query longer than the text") << u"ab"_s << u"abc"_s << u"ab"_s << P{};
        QTest::newRow("empty text") << QString() << u"a"_s << QString() << P{};
        QTest::newRow("characters outside the basic plane")
            << u"a\U0001F600b\U0001F600"_s << u"\U0001F600"_s << u"a{\U0001F600}b<\U0001F600>"_s << P{1, 4};
        // U+0130 lower-cases to "i" and a combining dot: the positions after it shift in the
        // lower-cased copy and must be mapped back onto the text.
        QTest::newRow("lower-casing that lengthens: match after it")
            << u"\u0130stanbul istanbul"_s << u"istanbul"_s << u"\u0130stanbul {istanbul}"_s << P{9};
        QTest::newRow("lower-casing that lengthens: match of it")
            << u"x \u0130stanbul"_s << u"\u0130STANBUL"_s << u"x {\u0130stanbul}"_s << P{2};
        QTest::newRow("lower-casing that lengthens: half a character is no match")
            << u"x \u0130 y i"_s << u"i"_s << u"x \u0130 y {i}"_s << P{6};
    }

    void searchRuns() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(QList<qsizetype>, positions);

        TextSearch search;
        search.perform(field, text);
        const QList<TextRun> runs = search.runs(text);
        QCOMPARE(joined(runs), text);
        QCOMPARE(describe(runs), expected);
        QVERIFY(wellFormed(runs));
        QCOMPARE(search.matchPositions(), positions);
        QCOMPARE(search.currentMatchIndex(), qsizetype(0));
        QVERIFY(search.isSearching());
        QCOMPARE(search.searchQuery(), field.trimmed());
        if (!positions.isEmpty()) {
            const TextMatch current = *search.currentMatch();
            QCOMPARE(current.start, positions.first());
            const auto it = std::find_if(runs.cbegin(), runs.cend(),
                                         [](const TextRun& r) { return r.style == RunStyle::CurrentMatch; });
            QVERIFY(it != runs.cend());
            QCOMPARE(it->text, text.mid(current.start, current.length));
        }
    }

    void blankQueryIsNoSearch_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << u"   "_s;
        QTest::newRow("tabs and line feed") << u"\t\n "_s;
    }

    void blankQueryIsNoSearch() {
        QFETCH(QString, field);
        const QString text = u"some text with spaces"_s;
        TextSearch search;
        search.perform(u"text"_s, text);
        search.perform(field, text);
        QVERIFY(!search.isSearching());
        QVERIFY(search.matches().isEmpty());
        QVERIFY(!search.currentMatch());
        QCOMPARE(search.runs(text), plainRuns(text));
    }

    void navigationWrapsAround() {
        const QString text = u"one x two x three x"_s;
        TextSearch search;
        search.perform(u"x"_s, text);
        QCOMPARE(search.matches().size(), 3);

        QVERIFY(search.navigate(true));
        QCOMPARE(search.currentMatchIndex(), 1);
        QCOMPARE(describe(search.runs(text)), u"one <x> two {x} three <x>"_s);
        QVERIFY(search.navigate(true));
        QVERIFY(search.navigate(true));
        QCOMPARE(search.currentMatchIndex(), 0); // next from the third is the first
        QVERIFY(search.navigate(false));
        QCOMPARE(search.currentMatchIndex(), 2); // previous from the first is the third
        QCOMPARE(describe(search.runs(text)), u"one <x> two <x> three {x}"_s);

        search.perform(u"x"_s, text);
        QCOMPARE(search.currentMatchIndex(), 0); // a new search starts at the first match
    }

    void navigationWithoutMatchesDoesNothing() {
        TextSearch search;
        QVERIFY(!search.navigate(true));
        search.perform(u"zzz"_s, u"abc"_s);
        QVERIFY(!search.navigate(false));
        QCOMPARE(search.currentMatchIndex(), 0);
    }

    // While the editor is open the matches follow the edited text, so stepping through them
    // never cuts runs past its end.
    void followingAnEditedText() {
        const QString original = u"ab ab ab ab"_s;
        TextSearch search;
        search.perform(u"ab"_s, original);
        search.navigate(false);
        QCOMPARE(search.currentMatchIndex(), 3);

        const QString shortened = u"ab a"_s;
        search.follow(shortened);
        QCOMPARE(search.matchPositions(), QList<qsizetype>{0});
        QCOMPARE(search.currentMatchIndex(), 0);
        for (int step = 0; step < 5; ++step) {
            search.navigate(step % 2 == 0);
            const QList<TextRun> runs = search.runs(shortened);
            QCOMPARE(joined(runs), shortened);
            QCOMPARE(describe(runs), u"{ab} a"_s);
        }

        search.follow(u"b"_s);
        QVERIFY(search.matches().isEmpty());
        QVERIFY(search.isSearching());
        QVERIFY(!search.navigate(true));
        QCOMPARE(search.runs(u"b"_s), plainRuns(u"b"_s));

        search.follow(u"ab ab ab"_s);
        search.navigate(true);
        search.navigate(true);
        search.follow(u"ab ab ab ab"_s); // the current match still exists: it stays current
        QCOMPARE(search.currentMatchIndex(), 2);
    }

    // Runs built from positions that no longer fit the text keep every character once, in
    // order, and never reach past its end.
    void runsIgnoreMatchesThatDoNotFit() {
        const QString text = u"abcdef"_s;
        const QList<TextMatch> stale{{1, 2}, {2, 2}, {4, 2}, {5, 4}, {9, 1}};
        const QList<TextRun> runs = buildRuns(text, stale, 2);
        QCOMPARE(joined(runs), text);
        QCOMPARE(describe(runs), u"a<bc>d{ef}"_s);
        QCOMPARE(describe(buildRuns(text, {{6, 1}}, 0)), text);
    }
};

SCANVO_TEST_MAIN(TestTextSearch)
#include "tst_text_search.moc"
