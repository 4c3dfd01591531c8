/*
 * Plays the host app inside the process: it takes the game's JSON messages, logs them and sends
 * back the replies a device host would give. A message enters through the registered static method
 * into receive(), which queues a reply with a due time. A scheduler tick then logs each due reply
 * and hands it to the native handler, so both directions pass through the transport. The log, the
 * queue and the banner and interstitial flags live in one shared State, which the transport and
 * scheduler callbacks hold only weakly, so they do nothing once the app is destroyed.
 */
#include "host/InProcessHostApp.h"

#include <jansson.h>

#include <algorithm>
#include <cstdlib>

#include "host/HostEndpoint.h"
#include "host/NativeCallHandler.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/platform/host_transport.h"

namespace {

// With a height of 100 the banner reply comes out as
// {"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}}. Without
// params the second member is left out altogether.
std::string envelope(const std::string& name, json_t* params /* stolen, may be null */) {
    json_t* message = json_object();
    json_object_set_new(message, HostEndpoint::kMethodNameKey, json_string(name.c_str()));
    if (params) json_object_set_new(message, HostEndpoint::kMethodParamsKey, params);
    // json_dumps allocates the text, so it is copied into the string and freed here; null on
    // failure gives an empty string.
    char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII);
    std::string result = text ? text : "";
    std::free(text);
    json_decref(message);
    return result;
}

// Malformed text, a root that is not an object and a name that is not a string all give "",
// because jansson's getters accept null and return null. The name is copied before the decref,
// which frees the memory it points into.
std::string methodNameOf(const std::string& json) {
    json_t* root = json_loadb(json.data(), json.size(), 0, nullptr);
    const char* name = json_string_value(json_object_get(root, HostEndpoint::kMethodNameKey));
    std::string result = name ? name : "";
    json_decref(root);
    return result;
}

// Gives each host app its own timer key, "InProcessHostApp#1" for the first, so that one app never
// unschedules another's tick.
int nextTimerId = 0;

}  // namespace

struct InProcessHostApp::State {
    struct Reply {
        double due;
        std::string json;
    };

    InProcessHostOptions options;
    std::vector<Message> messages;
    // Index into messages of the first one takeMessages() has not returned yet.
    std::size_t taken = 0;
    bool bannerLoaded = false, bannerShown = false;
    int interstitials = 0;       // shown and not yet closed
    std::vector<Reply> pending;  // in order of due time, then of arrival
    // Advances only while the tick is scheduled, so it stands still when no reply is pending. Due
    // times are relative to it and must not be compared with Message::time.
    double clock = 0;            // game time seen by the tick
    std::string timerKey;

    void record(bool toHost, const std::string& json) {
        messages.push_back({toHost, json, stage::Director::getInstance()->getTotalTime()});
    }

    // Inserts after every reply due at the same time or earlier, which keeps arrival order among
    // equals. At clock 0, delays of 1.0, 0 and 1.0 are delivered second, first, third. A negative
    // delay counts as 0.
    void queue(const std::shared_ptr<State>& self, double delay, std::string json) {
        const double due = clock + std::max(0.0, delay);
        auto at =
            std::upper_bound(pending.begin(), pending.end(), due, [](double d, const Reply& r) { return d < r.due; });
        pending.insert(at, Reply{due, std::move(json)});
        stage::Scheduler* scheduler = stage::Director::getInstance()->getScheduler();
        // One timer serves the whole queue; it is started here and stopped by tick() when the
        // queue runs empty.
        if (scheduler->isScheduled(timerKey, nullptr)) return;
        std::weak_ptr<State> weak = self;
        // The key is captured by value because the callback still needs it to unschedule itself
        // after the state has gone.
        const std::string key = timerKey;
        scheduler->schedule(
            [weak, key](float dt) {
                if (auto state = weak.lock())
                    state->tick(dt);
                else
                    stage::Director::getInstance()->getScheduler()->unschedule(key, nullptr);
            },
            nullptr, 0, timerKey);
    }

    void tick(float dt) {
        clock += dt;
        // The small tolerance keeps rounding in the summed frame times from holding a reply back
        // for one more frame.
        auto end =
            std::find_if(pending.begin(), pending.end(), [this](const Reply& r) { return r.due > clock + 1e-9; });
        // Due replies leave the queue before any is delivered, so a reply queued during delivery
        // cannot disturb this loop and waits for a later tick.
        std::vector<Reply> due(std::make_move_iterator(pending.begin()), std::make_move_iterator(end));
        pending.erase(pending.begin(), end);
        for (const Reply& r : due) {
            // Counted down before delivery, so the interstitial already reads as closed when the
            // game hears of it.
            if (methodNameOf(r.json) == "onCloseReturn" && interstitials > 0) --interstitials;
            record(false, r.json);
            stage::HostTransport::callNativeHandler(HostEndpoint::kClassName, HostEndpoint::kNativeMethod, r.json);
        }
        if (pending.empty()) stage::Director::getInstance()->getScheduler()->unschedule(timerKey, nullptr);
    }

    // Every message is logged, but a name without a branch below gets no reply and changes no
    // state.
    void receive(const std::shared_ptr<State>& self, const std::string& json) {
        record(true, json);
        const std::string name = methodNameOf(json);
        if (name == "loadAdMobBanner") {
            bannerLoaded = bannerShown = true;
            // The height travels as a string, not a number. json_pack copies it, so the temporary
            // may die at the end of the statement.
            json_t* params = json_pack("{s:s}", "bundleid", std::to_string(options.bannerHeight).c_str());
            queue(self, options.bannerDelay, envelope("returnFromBanner", params));
        } else if (name == "requestAdMobInterstitial") {
            if (options.answerInterstitialRequest)
                queue(self, options.interstitialRequestDelay, envelope("returnFromAD", nullptr));
        } else if (name == "loadAdMobInterstitial") {
            // A count rather than a flag: two loads need two "onCloseReturn" replies before
            // isInterstitialShown() turns false.
            ++interstitials;
            queue(self, options.closeDelay, envelope("onCloseReturn", nullptr));
        } else if (name == "hideAd") {
            bannerShown = false;
        } else if (name == "showAd") {
            bannerShown = bannerLoaded;
        }
    }
};

InProcessHostApp::InProcessHostApp(InProcessHostOptions options) : state_(std::make_shared<State>()) {
    state_->options = options;
    state_->timerKey = "InProcessHostApp#" + std::to_string(++nextTimerId);
    // Installed before the game can send anything, so the first reply already has a receiver.
    InstallNativeCallHandler();
    std::weak_ptr<State> weak = state_;
    stage::InProcessHost::registerStaticMethod(HostEndpoint::kClassName, HostEndpoint::kReceiveMethod,
                                               HostEndpoint::kReceiveSignature, [weak](const std::string& json) {
                                                   if (auto state = weak.lock()) state->receive(state, json);
                                               });
}

InProcessHostApp::~InProcessHostApp() {
    // A tick still scheduled finds the state gone and unschedules itself.
    stage::InProcessHost::unregisterClass(HostEndpoint::kClassName);
}

const std::vector<InProcessHostApp::Message>& InProcessHostApp::messages() const { return state_->messages; }

// Copies and leaves the log intact: with five messages of which three were taken, it returns the
// last two and sets the mark to five.
std::vector<InProcessHostApp::Message> InProcessHostApp::takeMessages() {
    std::vector<Message> fresh(state_->messages.begin() + std::ptrdiff_t(state_->taken), state_->messages.end());
    state_->taken = state_->messages.size();
    return fresh;
}

std::vector<std::string> InProcessHostApp::sentNames() const {
    std::vector<std::string> names;
    for (const Message& m : state_->messages)
        if (m.toHost) names.push_back(methodNameOf(m.json));
    return names;
}

bool InProcessHostApp::isBannerShown() const { return state_->bannerShown; }

int InProcessHostApp::bannerHeight() const { return state_->options.bannerHeight; }

bool InProcessHostApp::isInterstitialShown() const { return state_->interstitials > 0; }

bool InProcessHostApp::closeInterstitial() {
    State& s = *state_;
    auto close = std::find_if(s.pending.begin(), s.pending.end(),
                              [](const State::Reply& r) { return methodNameOf(r.json) == "onCloseReturn"; });
    if (close == s.pending.end()) return false;
    // The text is moved out first, since erase destroys the entry that holds it.
    std::string json = std::move(close->json);
    s.pending.erase(close);
    s.queue(state_, 0, std::move(json));
    return true;
}

std::size_t InProcessHostApp::pendingReplies() const { return state_->pending.size(); }

AssetRequirements hostStandInRequirements() {
    return {
        "InProcessHostApp", {}, {"misc/standIn/banner.png", "misc/standIn/close.png", "misc/standIn/interstitial.png"}};
}
