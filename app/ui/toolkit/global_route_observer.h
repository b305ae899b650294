#pragma once

#include "ui/toolkit/route_observer.h"

namespace scanvo {

// The one route observer of the root navigator, created at first use. Screens subscribe to
// it to learn when they are covered or uncovered.
RouteObserver& routeObserver();

} // namespace scanvo
