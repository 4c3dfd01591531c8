/*
 * Logs a warning that names the class whose creation step failed.
 */
#include "base/SceneFactory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

void SceneFactory::logCreationFailure(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    stage::logWarning("create: the creation step of %s failed", status == 0 && name ? name.get() : type.name());
}
