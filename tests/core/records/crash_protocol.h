#pragma once

#include <QString>

// What the crash test's child and parent share: the shape of the records the child writes,
// so that the parent can tell a whole record from a damaged one.
namespace scanvo::test::crash {

inline const QString kStore = QStringLiteral("ocr");

// The text of the record tagged `tag`: 1 to 8 KB, so that compactions take a while.
inline QString payload(const QString& tag) {
    const auto seed = static_cast<int>(qHash(tag) % 8);
    return tag.repeated(1 + (1024 * (seed + 1)) / static_cast<int>(tag.size() + 1));
}

} // namespace scanvo::test::crash
