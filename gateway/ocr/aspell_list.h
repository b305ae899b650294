#pragma once

#include <string>
#include <string_view>

struct AspellSpeller;

namespace scanvo::ocr {

// One of aspell's word lists ("fa": Debian's aspell-fa), asked whether it knows a word. Each
// holds a speller of its own: one per reader, on the reader's thread.
class AspellList {
public:
    explicit AspellList(const std::string& language);
    ~AspellList();
    AspellList(const AspellList&) = delete;
    AspellList& operator=(const AspellList&) = delete;

    bool ready() const { return m_speller != nullptr; }
    bool knows(std::string_view utf8) const;

private:
    AspellSpeller* m_speller = nullptr;
};

} // namespace scanvo::ocr
