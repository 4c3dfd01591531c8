#pragma once
// The two promotion documents of the maker's server, read as the game reads
// them (docs/promotion.md has their formats and examples). The text comes
// from the network: an app identifier is kept only when it is a package
// name, anything else becomes "" with a log line; numbers that are not whole
// numbers are left out. Both readers take any text without failing.

#include <array>
#include <optional>
#include <string>
#include <vector>

// "<ids>a,b,c,d</ids><img>address</img>": four promoted apps (the exit
// dialog shows a row of two) and their 2 × 2 icon sheet.
struct ExitDocument {
    std::array<std::string, 4> appIds;  // "" where missing or not a package name
    std::string imageUrl;               // as written; "" without "<img>"
};

// Nine "name=value" fields separated by "|", read by position.
struct StartDocument {
    bool switch1 = false;  // on when the value is "on"
    bool switch2 = false;
    std::optional<int> useCase, load, show;  // the interstitial timing; none when not a whole number
    std::array<std::string, 4> newAppIds;    // the thumbnail sheet's apps, one per cell
    std::string thumbnailUrl;                // "" = no thumbnail sheet
    std::string promotedAppId;               // the promotion picture's app
    std::string promotionUrl;                // "" = no promotion picture
    int fieldCount = 0;                      // fields the text had
};

ExitDocument parseExitDocument(const std::string& text);
StartDocument parseStartDocument(const std::string& text);

// `text` cut at every `separator`; the rest after the last one is the last
// field, so "a,b," gives "a", "b", "".
std::vector<std::string> splitFields(const std::string& text, char separator);
// What follows the first "=" of a "name=value" field; the whole field when it has none.
std::string fieldValue(const std::string& field);

// At least two dot-separated segments, each a letter followed by letters,
// digits or underscores, at most kMaxPackageName characters ("com.brightloom.Velvetcrest").
constexpr std::size_t kMaxPackageName = 150;
bool isValidPackageName(const std::string& id);
// The store page of an app: "market://details?id=" + id; "" unless id is a package name.
std::string storeAddress(const std::string& appId);
