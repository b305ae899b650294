#pragma once

#include <cstddef>
#include <ostream>

namespace scanvo::read {

// One line on a terminal that counts the pages read, rewritten in place, and cleared before
// anything else is written to the same terminal.
class ProgressLine {
public:
    ProgressLine(std::ostream& terminal, bool shown)
        : m_terminal(terminal)
        , m_shown(shown) {}

    void show(std::size_t read, std::size_t total);
    void clear();

private:
    std::ostream& m_terminal;
    bool m_shown;
    bool m_onScreen = false;
};

} // namespace scanvo::read
