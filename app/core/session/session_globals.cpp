#include "core/session/session_globals.h"

namespace scanvo {

SessionGlobals& SessionGlobals::instance() {
    static SessionGlobals globals;
    return globals;
}

} // namespace scanvo
