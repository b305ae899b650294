#pragma once

#include "entry/engine_api.h"

#include <string>
#include <vector>

// A small engine for the Windows host's tests: the engine table with a plain child window as
// its view. Its "frame" is drawn on the next turn of the message loop after a redraw is
// forced. What the host asked for is kept here (in-process tests) and, when the environment
// variable SCANVO_TEST_ENGINE_LOG names a file, appended to it as lines "pid<TAB>event<TAB>detail".
namespace scanvo::test {

// A message the test engine claims for itself, answering it with ClaimedMessageResult.
constexpr unsigned ClaimedMessage = 0x8000 + 7; // WM_APP + 7
constexpr long ClaimedMessageResult = 4242;

struct TestEngineRecord {
    std::vector<std::string> arguments;
    int viewWidth = 0;
    int viewHeight = 0;
    void* view = nullptr;
    std::vector<std::string> services;
    int frames = 0;
    int fontReloads = 0;
    int destroyed = 0;
    std::vector<std::string> requests; // each one's arguments joined by U+001F
};

const ScanvoEngineApi* TestEngineApi();
TestEngineRecord& TestEngineState();
void SetTestEngineDpi(unsigned dpi);

} // namespace scanvo::test
