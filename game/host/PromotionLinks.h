#pragma once
// The promotion fetches the exit dialog and the main-menu overlay start: the
// promotion download (Promotion::callForLinks) and a document asked for
// again (Promotion::requestExitDocument, requestStartDocument). They go to
// the shared Promotion unless other hooks are installed (tests answer the
// requests themselves).
//
// Main thread only.

#include <functional>

namespace stage {
class HttpClient;
class HttpResponse;
}  // namespace stage

class PromotionLinks {
public:
    // A document's answer; the response is null when none came.
    using ResponseHandler = std::function<void(stage::HttpClient*, stage::HttpResponse*)>;
    struct Hooks {
        std::function<void()> callForLinks;
        // Each sends its request and returns true, or returns false when no
        // request can be made (the handler is then never called).
        std::function<bool(ResponseHandler)> requestExitDocument;
        std::function<bool(ResponseHandler)> requestStartDocument;
    };

    // Hooks left empty go to the shared Promotion; install({}) restores it whole.
    static void install(Hooks hooks);
    static void callForLinks();
    static bool requestExitDocument(ResponseHandler handler);
    static bool requestStartDocument(ResponseHandler handler);
};
