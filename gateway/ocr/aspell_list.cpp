#include "ocr/aspell_list.h"

#include <aspell.h>

namespace scanvo::ocr {

AspellList::AspellList(const std::string& language) {
    AspellConfig* config = new_aspell_config();
    aspell_config_replace(config, "lang", language.c_str());
    aspell_config_replace(config, "encoding", "utf-8");
    AspellCanHaveError* made = new_aspell_speller(config);
    delete_aspell_config(config);
    if (aspell_error_number(made) == 0)
        m_speller = to_aspell_speller(made);
    else
        delete_aspell_can_have_error(made);
}

AspellList::~AspellList() {
    if (m_speller)
        delete_aspell_speller(m_speller);
}

bool AspellList::knows(std::string_view utf8) const {
    return m_speller && !utf8.empty() &&
           aspell_speller_check(m_speller, utf8.data(), static_cast<int>(utf8.size())) == 1;
}

} // namespace scanvo::ocr
