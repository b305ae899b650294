#include "read/progress_line.h"

namespace scanvo::read {

void ProgressLine::show(std::size_t read, std::size_t total) {
    if (!m_shown)
        return;
    m_terminal << "\rscanvo-read: " << read << " of " << total << " pages read\x1b[K" << std::flush;
    m_onScreen = true;
}

void ProgressLine::clear() {
    if (!m_onScreen)
        return;
    m_terminal << "\r\x1b[K" << std::flush;
    m_onScreen = false;
}

} // namespace scanvo::read
