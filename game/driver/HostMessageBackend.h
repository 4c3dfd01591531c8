#pragma once
// The host transport's outgoing calls handed to a host app's `message`
// callback: the game's one method of the host class, "RecieveCppMessage"
// taking a String, is the callback; every other class or method is not found.

#include <memory>

#include "stage/platform/host_transport.h"
#include "velvetcrest/driver.h"

std::shared_ptr<stage::HostBackend> makeHostMessageBackend(const velvetcrest_host& host);
