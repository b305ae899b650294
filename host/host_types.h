#pragma once

#include <string>
#include <vector>

namespace scanvo::host {

// Paths in the system's own form: UTF-16 on Windows, bytes elsewhere.
#ifdef _WIN32
using NativeString = std::wstring;
#else
using NativeString = std::string;
#endif

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// What the engine is started from. Built once at start from the executable's own folder.
struct EngineProject {
    NativeString dataFolder;                 // "data" beside the executable
    NativeString assetsFolder;               // "assets" inside it
    NativeString applicationLibrary;         // the application library inside it
    std::vector<std::string> entryArguments; // UTF-8, without the program name
};

} // namespace scanvo::host
