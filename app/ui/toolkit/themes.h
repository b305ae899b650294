#pragma once

#include "ui/toolkit/theme_data.h"

namespace scanvo {

// The two themes of the root. The mode is fixed to light: darkTheme() is handed to the root
// but never in force.
const ThemeData& lightTheme();
const ThemeData& darkTheme();

} // namespace scanvo
