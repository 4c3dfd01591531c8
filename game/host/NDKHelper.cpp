#include "host/NDKHelper.h"

#include <cstring>
#include <utility>

#include "host/BannerSizeReport.h"
#include "stage/action/actions.h"
#include "stage/core/objects.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"

namespace {

std::vector<NDKCallbackNode>& registry() {
    static std::vector<NDKCallbackNode> entries;
    return entries;
}

}  // namespace

void NDKHelper::AddSelector(const std::string& group, const std::string& name, SEL_CallFuncND selector,
                            stage::Node* target) {
    registry().emplace_back(group, name, std::move(selector), target);
}

void NDKHelper::RemoveSelectorsInGroup(const std::string& group) {
    auto& entries = registry();
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].getGroup() == group) RemoveAtIndex(i);
}

void NDKHelper::RemoveAtIndex(std::size_t index) {
    auto& entries = registry();
    if (index < entries.size()) entries.erase(entries.begin() + std::ptrdiff_t(index));
}

void NDKHelper::PrintSelectorList() {
    const auto& entries = registry();
    stage::log("NDKHelper: %zu selectors", entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NDKCallbackNode& e = entries[i];
        stage::log("NDKHelper: [%zu] group \"%s\" name \"%s\" target %s", i, e.getGroup().c_str(), e.getName().c_str(),
                   e.getTarget() ? "alive" : "gone");
    }
}

const std::vector<NDKCallbackNode>& NDKHelper::GetSelectorList() { return registry(); }

void NDKHelper::HandleMessage(json_t* methodName, json_t* methodParams) {
    const char* name = json_string_value(methodName);
    if (!name) return;  // missing, or not a string: it names no entry
    const std::size_t nameLength = json_string_length(methodName);

    auto& entries = registry();
    for (std::size_t i = 0; i < entries.size();) {
        const NDKCallbackNode& entry = entries[i];
        if (entry.getName().size() != nameLength || std::memcmp(entry.getName().data(), name, nameLength) != 0) {
            ++i;
            continue;
        }
        // A banner-size report calls no target, so it counts even when the
        // scene that asked for the banner has gone since (banners take time).
        if (json_t* bundleid = json_object_get(methodParams, "bundleid")) {
            ApplyBannerSizeReport(bundleid);
            return;
        }
        stage::Node* target = entry.getTarget();
        if (!target) {
            // Its scene is gone (the group was not cleared in time): never call
            // it; a later entry of the name may still take the reply.
            stage::log("NDKHelper: \"%s\" for a target that has gone: that entry is dropped", name);
            RemoveAtIndex(i);
            continue;
        }
        if (target->getScene() != stage::Director::getInstance()->getRunningScene()) {
            // Its scene fades out (or is no longer shown): it must not act on the scene coming in.
            stage::log("NDKHelper: \"%s\" dropped: its target's scene is leaving", name);
            return;
        }
        stage::RefPtr<stage::Ref> data = GetObjectFromJson(methodParams);
        SEL_CallFuncND selector = entry.getSelector();
        stage::WeakPtr<stage::Node> weakTarget(target);
        target->runAction(stage::Sequence::create({stage::CallFunc::create([selector, weakTarget, data] {
            if (stage::Node* t = weakTarget.get(); t && selector) selector(t, data.get());
        })}));
        return;
    }
}
