#pragma once
// Opening an address (store pages). The platform installs an opener; the
// default records the address and reports success.

#include <functional>
#include <string>
#include <vector>

namespace stage {

class UrlOpener {
public:
    using Hook = std::function<bool(const std::string&)>;
    static void setHook(Hook hook);
    static bool open(const std::string& url);
    static const std::vector<std::string>& opened();
    static void clear();
};

}  // namespace stage
