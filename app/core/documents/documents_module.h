#pragma once

namespace scanvo {

class DocumentBackends;

// The documents module, loaded from the data folder the first time it is asked for and kept
// for the run. Null when it cannot be loaded (missing, damaged, of another build): the caller
// then fails as for a document it cannot read or write, and the reason is on the diagnostic
// line. A later call tries again. Safe to call from any thread.
const DocumentBackends* documentBackends();

} // namespace scanvo
