#pragma once

#include <string>
#include <vector>

namespace scanvo::read {

// What one run of scanvo-read is asked to do.
struct ReadCommand {
    enum class Format { Text, Json };
    Format format = Format::Text;
    unsigned jobs = 0; // 0: as many as the machine has cores
    std::vector<std::string> files;
    bool help = false;
};

struct ParsedCommand {
    ReadCommand command;
    std::string error; // not empty: a usage error, said in one line
};

// The arguments after the program's name.
ParsedCommand parseReadCommand(const std::vector<std::string>& args);

std::string readUsage();

} // namespace scanvo::read
