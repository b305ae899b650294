#pragma once

namespace scanvo {

class AppDialog;

// The update dialog of the start-up checks. Its buttons close it with "get", "later",
// "dontshow" or "exit"; a forced update offers only "exit" and "get".
class UpdateDialog {
public:
    static AppDialog* create(bool forced);
};

} // namespace scanvo
