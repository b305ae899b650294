#include "read/read_command.h"

#include <charconv>

namespace scanvo::read {

namespace {

// "--name value" and "--name=value"; false when `arg` is another argument.
bool takeValue(const std::string& name, const std::vector<std::string>& args, std::size_t& i,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg != name)
        return false;
    if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return true;
    }
    value = args[++i];
    return true;
}

bool parseJobs(const std::string& value, unsigned& jobs) {
    const char* end = value.data() + value.size();
    const auto [stop, ec] = std::from_chars(value.data(), end, jobs);
    return ec == std::errc() && stop == end && jobs >= 1 && jobs <= 1024;
}

} // namespace

ParsedCommand parseReadCommand(const std::vector<std::string>& args) {
    ParsedCommand parsed;
    ReadCommand& command = parsed.command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            command.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            command.help = true;
        } else if (takeValue("--format", args, i, value, parsed.error)) {
            if (!parsed.error.empty())
                break;
            if (value == "text")
                command.format = ReadCommand::Format::Text;
            else if (value == "json")
                command.format = ReadCommand::Format::Json;
            else
                parsed.error = "--format is text or json, not \"" + value + "\"";
        } else if (takeValue("--jobs", args, i, value, parsed.error)) {
            if (parsed.error.empty() && !parseJobs(value, command.jobs))
                parsed.error = "--jobs is a whole number from 1 to 1024, not \"" + value + "\"";
        } else {
            parsed.error = "unknown option " + arg;
        }
    }
    if (parsed.error.empty() && !command.help && command.files.empty())
        parsed.error = "no file to read";
    return parsed;
}

std::string readUsage() {
    return "Usage: scanvo-read [--format text|json] [--jobs N] FILE...\n"
           "\n"
           "Reads the text of pictures (PNG, JPEG, TIFF, BMP, WebP, ...) and of PDF files (every\n"
           "page, rendered at 300 dpi) with the gateway's recognition, Persian and English.\n"
           "The text goes to standard output in the order the files are given.\n"
           "\n"
           "  --format text  the text of each page; pages are separated by a form feed (the default)\n"
           "  --format json  a JSON array with one object per page:\n"
           "                 {\"file\": ..., \"page\": 1, \"text\": ...,\n"
           "                  \"lines\": [{\"text\": ..., \"confidence\": 0-100}, ...]}\n"
           "  --jobs N       read N pages at a time (default: as many as the machine has cores)\n"
           "  --help         this text\n"
           "  --             what follows is a file, even when it starts with '-'\n"
           "\n"
           "Progress goes to standard error when more than one page is read and standard error\n"
           "is a terminal. A file that cannot be read is named on standard error; the others are\n"
           "still read. A page without text is an empty page, not an error.\n"
           "\n"
           "Exit status: 0 every file was read, 1 a file could not be read, 2 a usage error.\n";
}

} // namespace scanvo::read
