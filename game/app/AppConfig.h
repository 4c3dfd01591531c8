#pragma once
// What the app that ships the game configures: set by the integrator (or a
// player's command line) before launch, read by the game when it needs them.
// Not stored: a run reads what the app gives it. Safe from any thread.

#include <string>

struct AppConfig {
    // The maker's privacy page, opened from the main menu's privacy window.
    static constexpr const char* kDefaultPrivacyPage = "https://www.brightloom.com/privacy-policy";

    // A grown-up gate (hold a button for a few seconds) before every address
    // the game opens: store pages and the privacy page.
    bool grownUpGate = false;
    std::string privacyPage = kDefaultPrivacyPage;

    static AppConfig current();
    static void set(const AppConfig& config);
};
