// The "ocr" section of the gateway's configuration: defaults, members taken, and mistakes
// refused with the member's name rather than read as something else.
#include "ocr/page_reader.h"
#include "support/test_main.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using scanvo::ocr::ReaderOptions;

class TestReaderOptions : public QObject {
    Q_OBJECT

private slots:
    void absentMembersKeepDefaults() {
        for (const char* text : {"null", "{}"}) {
            const ReaderOptions options = ReaderOptions::fromJson(nlohmann::json::parse(text));
            const ReaderOptions defaults;
            QCOMPARE(options.primaryModel, defaults.primaryModel);
            QCOMPARE(options.secondReadingModels, defaults.secondReadingModels);
            QVERIFY(options.secondReading && options.logicalLineOrder && options.latinRuns);
            QVERIFY(options.preparation.grey && options.preparation.scaleToTextSize &&
                    options.preparation.deskew && options.preparation.evenLight &&
                    options.preparation.binarise);
            const auto& c = options.cleanup;
            QVERIFY(c.removeBidiControls && c.persianLetters && c.persianDigits && c.hehWithHamza);
            QVERIFY(!c.zwnjAfterVerbPrefix && !c.zwnjBeforePluralSuffix);
        }
    }

    void takesEveryKindOfMember() {
        const ReaderOptions options = ReaderOptions::fromJson(nlohmann::json::parse(R"({
            "tessdataDir": "/opt/models", "primaryModel": "fas+eng", "secondReadingModels": ["eng"],
            "lexiconAspellLanguage": "",
            "sureConfidence": 60, "targetXHeight": 24.5, "maxPreparedPixels": 1000000, "engineChoiceIterations": 4,
            "deskew": false, "zwnjBeforePluralSuffix": true, "persianDigits": false,
            "latinRuns": false, "latinOverPersianNumber": 90, "latinOneDigitWidth": 2, "latinOverLatinDigits": 30,
            "latinLoneLetters": false, "latinSureWordsOnly": false, "latinWithinGaps": false,
            "latinRawLineRetry": false, "latinDigitLines": false, "latinOneShape": false,
            "latinGluedDigits": false, "latinOverWordShaped": 45, "latinCallsAsWritten": false,
            "latinOverGluedName": 55,
            "latinOverCapitalsUnlikeDigits": 45,
            "latinCapitalisedNames": false, "persianLinesStayPersian": false,
            "latinNamesAmongWords": false, "latinDigitsBesideWord": -1, "latinEdgeMarksInLineOrder": false,
            "latinCapitalIAmongCapitals": false, "latinCapitalIBeforeCapitals": false,
            "latinEndMarksFromPersian": false,
            "leftAlignedLinesLeftToRight": false, "wholeSpellingOverParts": false, "affixedWords": false,
            "joinLinePieces": false, "linePieceGap": 0.5, "latinNamesOverMisreadLatin": false,
            "persianNumberOrder": false,
            "persianCommaByHeight": false, "voteLines": false, "voteScales": [1, 1.5], "voteUnderConfidence": 101,
            "fillTurnedCorners": false })"));
        QCOMPARE(options.tessdataDir, std::string("/opt/models"));
        QVERIFY(options.lexiconAspellLanguage.empty());
        QCOMPARE(options.primaryModel, std::string("fas+eng"));
        QCOMPARE(options.secondReadingModels, std::vector<std::string>{"eng"});
        QCOMPARE(options.sureConfidence, 60.0f);
        QCOMPARE(options.preparation.targetXHeight, 24.5);
        QCOMPARE(options.preparation.maxPreparedPixels, std::int64_t(1000000));
        QVERIFY(!options.preparation.deskew);
        QCOMPARE(options.engineChoiceIterations, 4);
        QVERIFY(options.cleanup.zwnjBeforePluralSuffix);
        QVERIFY(!options.cleanup.zwnjAfterVerbPrefix);
        QVERIFY(!options.cleanup.persianDigits);
        QVERIFY(options.cleanup.persianLetters);
        QVERIFY(!options.latinRuns);
        QCOMPARE(options.latinRule.overPersianNumber, 90.0f);
        QCOMPARE(options.latinRule.overLatinLike, scanvo::ocr::LatinRunRule{}.overLatinLike);
        QCOMPARE(options.latinRule.maxOneDigitWidth, 2.0);
        QCOMPARE(options.latinRule.overLatinDigits, 30.0f);
        QVERIFY(!options.latinRule.loneLetters);
        QVERIFY(!options.latinRule.sureWordsOnly);
        QVERIFY(!options.latinRule.withinGaps && !options.latinRule.rawLineRetry &&
                !options.latinRule.digitLines);
        QVERIFY(!options.latinRule.oneShape && !options.latinRule.gluedDigits);
        QCOMPARE(options.latinRule.overWordShaped, 45.0f);
        QCOMPARE(options.latinRule.overGluedName, 55.0f);
        QCOMPARE(options.latinRule.overCapitalsUnlikeDigits, 45.0f);
        QVERIFY(!options.latinRule.capitalisedNames);
        QVERIFY(!options.persianLinesStayPersian);
        QVERIFY(!options.latinRule.namesAmongWords);
        QCOMPARE(options.latinRule.digitsBesideWord, -1.0);
        QVERIFY(!options.latinRule.edgeMarksInLineOrder);
        QVERIFY(!options.latinRule.capitalIAmongCapitals);
        QVERIFY(!options.latinRule.capitalIBeforeCapitals);
        QVERIFY(!options.latinRule.endMarksFromPersian);
        QVERIFY(!options.leftAlignedLinesLeftToRight);
        QVERIFY(!options.wholeSpellingOverParts);
        QVERIFY(!options.affixedWords);
        QVERIFY(!options.joinLinePieces);
        QVERIFY(!options.latinRule.namesOverMisreadLatin);
        QCOMPARE(options.linePieceGap, 0.5);
        QVERIFY(!options.latinRule.callsAsWritten);
        QVERIFY(!options.cleanup.persianNumberOrder);
        QVERIFY(!options.cleanup.persianCommaByHeight);
        QVERIFY(!options.voteLines);
        QCOMPARE(options.voteScales, (std::vector<double>{1, 1.5}));
        QCOMPARE(options.voteUnderConfidence, 101.0f);
        QVERIFY(!options.preparation.fillTurnedCorners);
    }

    void refusesMistakes_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("member");
        QTest::newRow("switch as text") << R"({"deskew": "no"})"
                                        << "deskew";
        QTest::newRow("number as text") << R"({"sureConfidence": "80"})"
                                        << "sureConfidence";
        QTest::newRow("number out of range") << R"({"targetXHeight": 0})"
                                             << "targetXHeight";
        QTest::newRow("models not a list") << R"({"secondReadingModels": "eng"})"
                                           << "secondReadingModels";
        QTest::newRow("empty model name") << R"({"secondReadingModels": [""]})"
                                          << "secondReadingModels";
        QTest::newRow("empty primary model") << R"({"primaryModel": ""})"
                                             << "primaryModel";
        QTest::newRow("Latin bar past 101") << R"({"latinOverLatinLike": 150})"
                                            << "latinOverLatinLike";
        QTest::newRow("scales not a list") << R"({"voteScales": 1.25})"
                                           << "voteScales";
        QTest::newRow("scale out of range") << R"({"voteScales": [1, 0]})"
                                            << "voteScales";
        QTest::newRow("section not an object") << R"([1, 2])"
                                               << "ocr";
    }
    void refusesMistakes() {
        QFETCH(QString, json);
        QFETCH(QString, member);
        try {
            ReaderOptions::fromJson(nlohmann::json::parse(json.toStdString()));
            QFAIL("accepted");
        } catch (const std::invalid_argument& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(member), error.what());
        }
    }
};

SCANVO_TEST_MAIN(TestReaderOptions)
#include "tst_reader_options.moc"
