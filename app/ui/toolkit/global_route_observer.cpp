#include "ui/toolkit/global_route_observer.h"

namespace scanvo {

RouteObserver& routeObserver() {
    static RouteObserver observer;
    return observer;
}

} // namespace scanvo
