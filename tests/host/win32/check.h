#pragma once

// The smallest test harness for the programs that run under Wine (no Qt for Windows here):
// CHECK and CHECK_EQ report the failing line and go on; main runs every case and ends
// with 1 when any check failed.

#include <cstdio>
#include <sstream>
#include <string>

namespace scanvo::test {

inline int& Failures() {
    static int failures = 0;
    return failures;
}

inline std::string& CurrentCase() {
    static std::string name;
    return name;
}

template <typename A, typename B>
bool CheckEqual(const A& actual, const B& expected, const char* actualText, const char* expectedText,
                const char* file, int line) {
    if (actual == expected)
        return true;
    std::ostringstream message;
    message << actual << " != " << expected;
    std::printf("FAIL %s: %s:%d: %s == %s (%s)\n", CurrentCase().c_str(), file, line, actualText,
                expectedText, message.str().c_str());
    ++Failures();
    return false;
}

struct Case {
    const char* name;
    void (*run)();
};

template <std::size_t N>
int RunCases(const Case (&cases)[N]) {
    for (const Case& testCase : cases) {
        CurrentCase() = testCase.name;
        const int before = Failures();
        testCase.run();
        std::printf("%s %s\n", Failures() == before ? "PASS" : "FAIL", testCase.name);
    }
    std::printf("%d failure(s)\n", Failures());
    std::fflush(stdout);
    return Failures() == 0 ? 0 : 1;
}

} // namespace scanvo::test

#define CHECK(condition)                                                                                     \
    ((condition) ? true                                                                                      \
                 : (std::printf("FAIL %s: %s:%d: %s\n", scanvo::test::CurrentCase().c_str(), __FILE__,       \
                                __LINE__, #condition),                                                       \
                    ++scanvo::test::Failures(), false))
#define CHECK_EQ(actual, expected)                                                                           \
    scanvo::test::CheckEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)
