#include "ocr/page_reader.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace scanvo::ocr {

namespace {

[[noreturn]] void wrong(const std::string& key, const char* what) {
    throw std::invalid_argument("ocr." + key + " must be " + what);
}

void take(const nlohmann::json& section, const std::string& key, bool& value) {
    if (!section.contains(key))
        return;
    if (!section[key].is_boolean())
        wrong(key, "true or false");
    value = section[key].get<bool>();
}

void take(const nlohmann::json& section, const std::string& key, std::string& value) {
    if (!section.contains(key))
        return;
    if (!section[key].is_string())
        wrong(key, "text");
    value = section[key].get<std::string>();
}

template <typename Number>
void take(const nlohmann::json& section, const std::string& key, Number& value, double min, double max) {
    if (!section.contains(key))
        return;
    if (!section[key].is_number())
        wrong(key, "a number");
    const double number = section[key].get<double>();
    if (!(number >= min && number <= max))
        wrong(key, ("between " + std::to_string(min) + " and " + std::to_string(max)).c_str());
    value = static_cast<Number>(number);
}

void take(const nlohmann::json& section, const std::string& key, std::vector<double>& value, double min,
          double max) {
    if (!section.contains(key))
        return;
    const nlohmann::json& list = section[key];
    if (!list.is_array())
        wrong(key, "a list of numbers");
    std::vector<double> numbers;
    for (const nlohmann::json& item : list) {
        if (!item.is_number() || !(item.get<double>() >= min && item.get<double>() <= max))
            wrong(
                key,
                ("a list of numbers between " + std::to_string(min) + " and " + std::to_string(max)).c_str());
        numbers.push_back(item.get<double>());
    }
    value = std::move(numbers);
}

void take(const nlohmann::json& section, const std::string& key, std::vector<std::string>& value) {
    if (!section.contains(key))
        return;
    const nlohmann::json& list = section[key];
    if (!list.is_array())
        wrong(key, "a list of model names");
    std::vector<std::string> models;
    for (const nlohmann::json& item : list) {
        if (!item.is_string() || item.get<std::string>().empty())
            wrong(key, "a list of model names");
        models.push_back(item.get<std::string>());
    }
    value = std::move(models);
}

} // namespace

ReaderOptions ReaderOptions::plain() {
    ReaderOptions options;
    options.primaryModel = "fas+eng";
    options.secondReading = false;
    options.logicalLineOrder = false;
    options.recoverMissedLines = false;
    options.latinRuns = false;
    options.retryUnsurePages = false;
    options.voteLines = false;
    options.lexicon = false;
    options.preparation.grey = false;
    options.preparation.scaleToTextSize = false;
    options.preparation.deskew = false;
    options.preparation.evenLight = false;
    options.preparation.binarise = false;
    options.cleanup = CleanupRules{false, false, false, false, false, false, false, false, false};
    return options;
}

ReaderOptions ReaderOptions::fromJson(const nlohmann::json& section) {
    ReaderOptions options;
    if (section.is_null())
        return options;
    if (!section.is_object())
        throw std::invalid_argument("ocr must be an object");

    take(section, "tessdataDir", options.tessdataDir);
    take(section, "primaryModel", options.primaryModel);
    if (options.primaryModel.empty())
        wrong("primaryModel", "a model name");
    take(section, "secondReading", options.secondReading);
    take(section, "secondReadingModels", options.secondReadingModels);
    take(section, "sureConfidence", options.sureConfidence, 0, 100);
    take(section, "persianLinesStayPersian", options.persianLinesStayPersian);
    take(section, "sureWordConfidence", options.sureWordConfidence, 0, 100);
    take(section, "minLineConfidence", options.minLineConfidence, 0, 100);
    take(section, "logicalLineOrder", options.logicalLineOrder);
    take(section, "leftAlignedLinesLeftToRight", options.leftAlignedLinesLeftToRight);
    take(section, "joinLinePieces", options.joinLinePieces);
    take(section, "linePieceGap", options.linePieceGap, 0, 10);
    take(section, "latinRuns", options.latinRuns);
    take(section, "retryUnsurePages", options.retryUnsurePages);
    take(section, "lexicon", options.lexicon);
    take(section, "engineChoices", options.engineChoices);
    take(section, "engineChoiceIterations", options.engineChoiceIterations, 1, 10);
    take(section, "markedHeh", options.markedHeh);
    take(section, "otherModelChoices", options.otherModelChoices);
    take(section, "otherModelHamza", options.otherModelHamza);
    take(section, "lookAlikeLetters", options.lookAlikeLetters);
    take(section, "wholeSpellingOverParts", options.wholeSpellingOverParts);
    take(section, "affixedWords", options.affixedWords);
    take(section, "lexiconAffix", options.lexiconAffix);
    take(section, "lexiconDictionary", options.lexiconDictionary);
    take(section, "lexiconAspellLanguage", options.lexiconAspellLanguage);
    take(section, "unsurePageConfidence", options.unsurePageConfidence, 0, 100);
    take(section, "retryScaleUp", options.retryScaleUp, 1, 4);
    take(section, "retryScaleDown", options.retryScaleDown, 0.25, 1);
    take(section, "evenFaintPages", options.evenFaintPages);
    take(section, "voteLines", options.voteLines);
    take(section, "voteScales", options.voteScales, 0.25, 4);
    take(section, "voteUnderConfidence", options.voteUnderConfidence, 0, 101);
    take(section, "latinOverLatinLike", options.latinRule.overLatinLike, 0, 101);
    take(section, "latinOverAsciiNumber", options.latinRule.overAsciiNumber, 0, 101);
    take(section, "latinOverPersianNumber", options.latinRule.overPersianNumber, 0, 101);
    take(section, "latinOverLatinDigits", options.latinRule.overLatinDigits, 0, 101);
    take(section, "latinOneDigitWidth", options.latinRule.maxOneDigitWidth, 0, 100);
    take(section, "latinLoneLetters", options.latinRule.loneLetters);
    take(section, "latinSureWordsOnly", options.latinRule.sureWordsOnly);
    take(section, "latinWithinGaps", options.latinRule.withinGaps);
    take(section, "latinRawLineRetry", options.latinRule.rawLineRetry);
    take(section, "latinDigitLines", options.latinRule.digitLines);
    take(section, "latinOneShape", options.latinRule.oneShape);
    take(section, "latinGluedDigits", options.latinRule.gluedDigits);
    take(section, "latinOverWordShaped", options.latinRule.overWordShaped, 0, 101);
    take(section, "latinNamesOverMisreadLatin", options.latinRule.namesOverMisreadLatin);
    take(section, "latinOverGluedName", options.latinRule.overGluedName, 0, 101);
    take(section, "latinOverCapitalsUnlikeDigits", options.latinRule.overCapitalsUnlikeDigits, 0, 101);
    take(section, "latinCapitalisedNames", options.latinRule.capitalisedNames);
    take(section, "latinNamesAmongWords", options.latinRule.namesAmongWords);
    take(section, "latinCallsAsWritten", options.latinRule.callsAsWritten);
    take(section, "latinDigitsBesideWord", options.latinRule.digitsBesideWord, -1, 2);
    take(section, "latinEdgeMarksInLineOrder", options.latinRule.edgeMarksInLineOrder);
    take(section, "latinEndMarksFromPersian", options.latinRule.endMarksFromPersian);
    take(section, "latinCapitalIAmongCapitals", options.latinRule.capitalIAmongCapitals);
    take(section, "latinCapitalIBeforeCapitals", options.latinRule.capitalIBeforeCapitals);
    take(section, "recoverMissedLines", options.recoverMissedLines);
    take(section, "missedLineConfidence", options.missedLineConfidence, 0, 100);

    PreparationSteps& steps = options.preparation;
    take(section, "grey", steps.grey);
    take(section, "scaleToTextSize", steps.scaleToTextSize);
    take(section, "deskew", steps.deskew);
    take(section, "fillTurnedCorners", steps.fillTurnedCorners);
    take(section, "evenLight", steps.evenLight);
    take(section, "binarise", steps.binarise);
    take(section, "targetXHeight", steps.targetXHeight, 4, 200);
    take(section, "minScale", steps.minScale, 0.1, 1);
    take(section, "maxScale", steps.maxScale, 1, 8);
    take(section, "fixedScalePercent", steps.fixedScalePercent, 0, 800);
    take(section, "minSkewDegrees", steps.minSkewDegrees, 0, 45);
    take(section, "maxSkewDegrees", steps.maxSkewDegrees, 0, 45);
    take(section, "minSkewConfidence", steps.minSkewConfidence, 0, 100);
    take(section, "maxPreparedPixels", steps.maxPreparedPixels, 1e4, 1e9);
    take(section, "faintInkContrast", steps.faintInkContrast, 0, 256);

    CleanupRules& rules = options.cleanup;
    take(section, "removeBidiControls", rules.removeBidiControls);
    take(section, "persianLetters", rules.persianLetters);
    take(section, "persianDigits", rules.persianDigits);
    take(section, "hehWithHamza", rules.hehWithHamza);
    take(section, "zwnjAfterVerbPrefix", rules.zwnjAfterVerbPrefix);
    take(section, "zwnjBeforePluralSuffix", rules.zwnjBeforePluralSuffix);
    take(section, "persianPunctuation", rules.persianPunctuation);
    take(section, "persianNumberOrder", rules.persianNumberOrder);
    take(section, "persianCommaByHeight", rules.persianCommaByHeight);
    return options;
}

} // namespace scanvo::ocr
