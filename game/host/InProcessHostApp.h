#pragma once
// A host app inside this process, for the tools and tests: it receives the
// game's messages through the in-process host transport, answers them as the
// host contract asks, and records every message both ways.
//
// Replies are delivered through the library's real incoming path (the native
// handler registered with the transport), on the main thread, from the
// director's scheduler — never inside the call that sent the request, so the
// game has registered its callbacks by the time a reply arrives. Delays are
// game time.
//
//   "loadAdMobBanner"          → "returnFromBanner" {"bundleid": "<bannerHeight>"}
//   "requestAdMobInterstitial" → "returnFromAD" (when answerInterstitialRequest)
//   "loadAdMobInterstitial"    → "onCloseReturn" after closeDelay, or at once
//                                when closeInterstitial() is called (a person
//                                pressing the stand-in's close button)
//   "hideAd", "showAd"         → no reply; the banner's visibility is tracked
//                                ("showAd" shows only a banner that was loaded)
//
// One host app at a time: it owns the host class's registration while it lives.

#include <memory>
#include <string>
#include <vector>

#include "base/AssetRequirements.h"

struct InProcessHostOptions {
    int bannerHeight = 100;                 // device pixels
    double bannerDelay = 0;                 // seconds until the height report
    bool answerInterstitialRequest = true;  // reply "returnFromAD"
    double interstitialRequestDelay = 0;
    double closeDelay = 1.0;  // seconds the interstitial shows before "onCloseReturn"
};

class InProcessHostApp {
public:
    struct Message {
        bool toHost = true;  // false: the host's reply to the game
        std::string json;
        double time = 0;  // game time (director's total time)
    };

    explicit InProcessHostApp(InProcessHostOptions options = {});
    ~InProcessHostApp();
    InProcessHostApp(const InProcessHostApp&) = delete;
    InProcessHostApp& operator=(const InProcessHostApp&) = delete;

    // Every message so far, in order.
    const std::vector<Message>& messages() const;
    // The messages since the last call (for traces written as they go).
    std::vector<Message> takeMessages();
    // The names the game sent, in order (every message so far).
    std::vector<std::string> sentNames() const;
    bool isBannerShown() const;
    int bannerHeight() const;  // device pixels
    // From "loadAdMobInterstitial" until its "onCloseReturn" has been delivered.
    bool isInterstitialShown() const;
    // Closes the interstitial now: its close reply goes out at the next frame
    // instead of after closeDelay. False when none shows.
    bool closeInterstitial();
    std::size_t pendingReplies() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The pictures the desktop player draws for this host (tools/desktop/src/host_stand_ins.h);
// they are in our pack, though the game never asks for them.
AssetRequirements hostStandInRequirements();
