// libFuzzer: both promotion documents as the server might send them. Every
// app identifier that comes out must be a package name (or empty), so a
// store address is only ever made from one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/PromotionDocuments.h"
#include "stage/platform/log.h"

namespace {

void mustBeAppId(const std::string& id) {
    if (!id.empty() && (!isValidPackageName(id) || storeAddress(id).empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (stage::Log::setQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ExitDocument exit = parseExitDocument(text);
    for (const std::string& id : exit.appIds) mustBeAppId(id);
    if (exit.imageUrl.size() > text.size()) std::abort();

    const StartDocument start = parseStartDocument(text);
    for (const std::string& id : start.newAppIds) mustBeAppId(id);
    mustBeAppId(start.promotedAppId);
    if (start.fieldCount < 1 || std::size_t(start.fieldCount) > text.size() + 1) std::abort();
    return 0;
}
