#pragma once
// Reports to the observer of stage/net/net_observer.h (main thread).

#include "stage/net/net_observer.h"

namespace stage::net {

void report(const NetEvent& event);

}  // namespace stage::net
