#pragma once

#include <QStandardPaths>
#include <QtTest/QtTest>

// The main of every test executable: QTEST_MAIN with the user's folders kept out of reach
// (QStandardPaths' test mode; ctest also points HOME, the XDG folders and SCANVO_SETTINGS
// into the test's own work folder).
#define SCANVO_TEST_MAIN(TestObject)                                                                         \
    QTEST_MAIN_WRAPPER(TestObject, QStandardPaths::setTestModeEnabled(true); QTEST_MAIN_SETUP())
