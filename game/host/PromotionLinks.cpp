/*
 * Passes each promotion fetch to its installed hook, or to the shared Promotion where that hook is
 * empty, choosing anew at every call.
 */
#include "host/PromotionLinks.h"

#include "host/Promotion.h"

namespace {
PromotionLinks::Hooks& hooks() {
    // Built on first use, so installing hooks does not depend on the order in which static objects
    // are constructed.
    static PromotionLinks::Hooks installed;
    return installed;
}
}  // namespace

void PromotionLinks::install(Hooks given) { hooks() = std::move(given); }

void PromotionLinks::callForLinks() {
    if (hooks().callForLinks)
        hooks().callForLinks();
    else
        Promotion::instance()->callForLinks();
}

bool PromotionLinks::requestExitDocument(ResponseHandler handler) {
    if (hooks().requestExitDocument) return hooks().requestExitDocument(std::move(handler));
    return Promotion::requestExitDocument(std::move(handler));
}

bool PromotionLinks::requestStartDocument(ResponseHandler handler) {
    if (hooks().requestStartDocument) return hooks().requestStartDocument(std::move(handler));
    return Promotion::requestStartDocument(std::move(handler));
}
