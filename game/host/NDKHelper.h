#pragma once
// The host bridge: the process-wide registry of named callbacks that host
// replies are dispatched to, and the conversions between JSON and the
// engine's Dictionary/Array/String objects.
//
// Registry: ordered, appended at the end, searched from the front; the first
// live entry carrying a message's name receives it. Entries whose target has
// been destroyed are skipped and dropped. Main thread only.

#include <jansson.h>

#include <cstddef>
#include <string>
#include <vector>

#include "host/NDKCallbackNode.h"

class NDKHelper {
public:
    static void AddSelector(const std::string& group, const std::string& name, SEL_CallFuncND selector,
                            stage::Node* target);
    // A member function of the target, called only while the target lives.
    template <class T> static void AddSelector(const std::string& group, const std::string& name,
                                               void (T::*method)(stage::Node*, stage::Ref*), T* target) {
        AddSelector(
            group, name,
            [method](stage::Node* node, stage::Ref* data) {
                if (T* self = dynamic_cast<T*>(node)) (self->*method)(node, data);
            },
            target);
    }
    static void RemoveSelectorsInGroup(const std::string& group);
    // Out of range: nothing happens.
    static void RemoveAtIndex(std::size_t index);
    // Logs every entry (diagnostics).
    static void PrintSelectorList();
    static const std::vector<NDKCallbackNode>& GetSelectorList();

    // Engine object → new JSON value (the caller owns it); null for null and
    // for anything but a Dictionary, Array or String.
    static json_t* GetJsonFromObject(stage::Ref* object);
    // JSON → auto-released engine object. Numbers and booleans become strings
    // (decimal integers, reals as a stream writes them, "1"/"0"); JSON null
    // and null give null.
    static stage::Ref* GetObjectFromJson(json_t* json);

    // One incoming message (either argument may be null). A message whose
    // params carry "bundleid" is a banner-height report and is handled here;
    // any other is passed to the first matching entry's selector by an action
    // on its target, so the call happens on the next frame.
    static void HandleMessage(json_t* methodName, json_t* methodParams);
};
