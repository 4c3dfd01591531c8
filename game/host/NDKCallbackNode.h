#pragma once
// One entry of the host bridge's registry: a method name the host may reply
// with, in a group, and what to call on which node when it does.
//
// The target is held weakly: an entry outlives its scene when a group is not
// cleared in time, and must then never call into the destroyed node.

#include <functional>
#include <string>

#include "stage/core/ref.h"
#include "stage/scene/node.h"

// Called with the target and the reply's parameters converted to engine
// objects (a Dictionary, Array or String; null when there were none).
using SEL_CallFuncND = std::function<void(stage::Node* target, stage::Ref* data)>;

class NDKCallbackNode {
public:
    NDKCallbackNode(std::string group, std::string name, SEL_CallFuncND selector, stage::Node* target);

    const std::string& getName() const { return name_; }
    const std::string& getGroup() const { return group_; }
    const SEL_CallFuncND& getSelector() const { return selector_; }
    // Null once the target has been destroyed.
    stage::Node* getTarget() const { return target_.get(); }

private:
    std::string group_;
    std::string name_;
    SEL_CallFuncND selector_;
    stage::WeakPtr<stage::Node> target_;
};
