// What the overlays a scene carries look up in the asset pack: the back-key
// exit dialog, the main menu's promotion overlay (which carries the same exit
// dialog) and the advertisement-loading overlay of loadAd.
#include "base/AssetRequirements.h"
#include "host/ExitDialog.h"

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

// The dialog's buttons once it has come in.
std::vector<TouchTargets> exitDialogTargets() {
    return {{"exitMenu.csb", {{"", "exitIn"}}, {"text/yes", "text/no"}},
            {"exitMenuPort.csb",
             {{"", "exitIn"}},
             {"text/yes", "text/no", "text/rateus", "text/exitAd_0", "text/exitAd_1"}}};
}

// The placeholders the downloaded pictures replace, one cell of their sheet each, so the layout holds when they come.
std::vector<PictureSize> exitDialogPictureSizes() {
    constexpr int kSide = int(ExitDialog::kIconSize);
    return {{"exitMenu/app_0.png", kSide, kSide}, {"exitMenu/app_1.png", kSide, kSide}};
}

}  // namespace

AssetRequirements exitMenuRequirements() {
    AssetRequirements r = {"exitMenu", exitDialogFiles(), {}};
    r.touchTargets = exitDialogTargets();
    r.pictureSizes = exitDialogPictureSizes();
    return r;
}

AssetRequirements mainAdRequirements() {
    std::vector<SceneFileNeeds> files = exitDialogFiles();
    files.push_back({"mainAdPort.csb",
                     {"ad", "ad/cross", "newImg", "newImg/newAppImages", "privacyBtn", "modal", "modal/cross",
                      "modal/link", "modal/btnOk"},
                     {"adIncoming", "adOutGoing", "policyInComing", "policyOutGoing"}});
    AssetRequirements r = {"mainAd", files, {}};
    r.touchTargets = exitDialogTargets();
    r.pictureSizes = exitDialogPictureSizes();
    r.pictureSizes.push_back({"mainAd/thumb.png", 120, 120});  // one cell of the thumbnail sheet (mainAd.cpp)
    r.touchTargets.push_back({"mainAdPort.csb", {{"", "adIncoming"}}, {"ad/cross", "privacyBtn"}});
    r.touchTargets.push_back(
        {"mainAdPort.csb", {{"", "adIncoming"}, {"", "policyInComing"}}, {"modal/cross", "modal/link", "modal/btnOk"}});
    return r;
}

AssetRequirements adLoadingOverlayRequirements() {
    return {"loadAd",
            {},
            {"Adloading/bg.png", "Adloading/textBg.png", "Adloading/pub.png", "Adloading/title.png",
             "Adloading/strip.png", "Adloading/bar.png", "Adloading/title.plist"}};
}
