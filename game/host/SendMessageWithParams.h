#pragma once
// Sends one message to the host app: {"calling_method_name": name,
// "calling_method_params": params} written compact with non-ASCII escaped.
// Nothing is sent for an empty name; params (a Dictionary, Array or String)
// may be null, and then the member is left out. Dropped silently when the
// host has no receiving method.

#include <string>

#include "stage/core/ref.h"

void SendMessageWithParams(const std::string& methodName, stage::Ref* methodParams);
