#pragma once

// The application icon, also the window class's icon.
#define IDI_APP_ICON 101
