#pragma once

#include <QString>

namespace scanvo::test {

// Where the test's committed fixtures are, and where it may write (PNG screenshots among
// them, kept under the build folder for a person to look at).
inline QString fixture(const QString& name) {
    return QStringLiteral(SCANVO_FIXTURES_DIR "/") + name;
}
inline QString screenshotDir() {
    return QStringLiteral(SCANVO_BINARY_DIR "/screenshots");
}

} // namespace scanvo::test
