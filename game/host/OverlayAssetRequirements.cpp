// What the overlays a scene carries look up in the asset pack: the back-key
// exit dialog, the main menu's promotion overlay (which carries the same exit
// dialog) and the advertisement-loading overlay of loadAd.
#include "base/AssetRequirements.h"

namespace {

// Both forms of the exit dialog: without promotion, and with rate-us and two promoted apps.
std::vector<SceneFileNeeds> exitDialogFiles() {
    return {
        {"exitMenu.csb", {"text", "text/Sprite_1", "text/yes", "text/no"}, {"exitIn", "exitOut"}},
        {"exitMenuPort.csb",
         {"text", "text/Sprite_1", "text/yes", "text/no", "text/rateus", "text/exitAd_0", "text/exitAd_1"},
         {"exitIn", "exitOut"}},
    };
}

}  // namespace

AssetRequirements exitMenuRequirements() { return {"exitMenu", exitDialogFiles(), {}}; }

AssetRequirements mainAdRequirements() {
    std::vector<SceneFileNeeds> files = exitDialogFiles();
    files.push_back({"mainAdPort.csb",
                     {"ad", "ad/cross", "newImg", "newImg/newAppImages", "privacyBtn", "modal", "modal/cross",
                      "modal/link", "modal/btnOk"},
                     {"adIncoming", "adOutGoing", "policyInComing", "policyOutGoing"}});
    return {"mainAd", files, {}};
}

AssetRequirements adLoadingOverlayRequirements() {
    return {"loadAd",
            {},
            {"Adloading/bg.png", "Adloading/textBg.png", "Adloading/pub.png", "Adloading/title.png",
             "Adloading/strip.png", "Adloading/bar.png", "Adloading/title.plist"}};
}
