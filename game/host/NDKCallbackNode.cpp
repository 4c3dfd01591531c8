/*
 * Builds a registry entry, taking over its strings and callback and holding its target weakly.
 */
#include "host/NDKCallbackNode.h"

#include <utility>

NDKCallbackNode::NDKCallbackNode(std::string group, std::string name, SEL_CallFuncND selector, stage::Node* target)
    : group_(std::move(group)), name_(std::move(name)), selector_(std::move(selector)), target_(target) {}
