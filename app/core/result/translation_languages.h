#pragma once

#include <QList>
#include <QString>

namespace scanvo {

// One entry of a language drop-down: the code sent to the translation endpoint and the
// Persian name shown.
struct LanguageEntry {
    QString code;
    QString name;

    bool operator==(const LanguageEntry&) const = default;
};

// The languages the translation dialog offers, always in the same order; with `withauto` the
// automatic detection comes first.
QList<LanguageEntry> getAllLanguages(bool withauto = false);

QString autoLanguageCode();          // "auto", the source language a dialog starts with
QString defaultTargetLanguageCode(); // "en", the target language a dialog starts with

} // namespace scanvo
