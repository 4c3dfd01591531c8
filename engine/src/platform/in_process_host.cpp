// The in-process host: the static methods of host classes are C++ functions.
#include <map>
#include <mutex>
#include <tuple>

#include "stage/platform/host_transport.h"

namespace stage {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;  // class, method, signature

struct Registry {
    std::mutex mutex;
    std::map<MethodKey, InProcessHost::StaticMethod> methods;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// The signature is part of the key, so overloads are separate entries; registering the same three
// again replaces the function, and an empty one removes the entry.
void InProcessHost::registerStaticMethod(const std::string& className, const std::string& method,
                                         const std::string& signature, StaticMethod fn) {
    std::lock_guard lock(registry().mutex);
    MethodKey key{className, method, signature};
    if (fn)
        registry().methods[key] = std::move(fn);
    else
        registry().methods.erase(key);
}

void InProcessHost::unregisterClass(const std::string& className) {
    std::lock_guard lock(registry().mutex);
    auto& methods = registry().methods;
    for (auto it = methods.begin(); it != methods.end();) {
        // erase returns the next element, so the iterator has already moved on; a further ++it
        // would skip one.
        if (std::get<0>(it->first) == className)
            it = methods.erase(it);
        else
            ++it;
    }
}

// False means that nothing is registered under this exact key; once a found method returns, the
// result is true whatever it did.
bool InProcessHost::callStaticStringMethod(const std::string& className, const std::string& method,
                                           const std::string& signature, const std::string& argument) {
    StaticMethod fn;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().methods.find({className, method, signature});
        if (it == registry().methods.end()) return false;
        fn = it->second;  // a copy: the method may unregister its own class
    }
    // Outside the lock, since std::mutex is not recursive: a method that registers or calls
    // another would otherwise lock up.
    fn(argument);
    return true;
}

}  // namespace stage
