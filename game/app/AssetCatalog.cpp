// The list of every scene's asset requirements. A new scene adds one line.
#include "base/AssetRequirements.h"

// Each scene declares its own in its .cpp.
AssetRequirements splashRequirements();
AssetRequirements mainMenuRequirements();
AssetRequirements selectionRequirements();
AssetRequirements activitySceneRequirements();
AssetRequirements levelUpRequirements();
AssetRequirements gamePlaySceneHairWishRequirements();
AssetRequirements shopingRequirements();
AssetRequirements snapShotRequirements();
AssetRequirements exitMenuRequirements();
AssetRequirements mainAdRequirements();
AssetRequirements adLoadingOverlayRequirements();

const std::vector<AssetRequirements>& allAssetRequirements() {
    static const std::vector<AssetRequirements> all = {
        splashRequirements(),        mainMenuRequirements(),         selectionRequirements(),
        activitySceneRequirements(), levelUpRequirements(),          gamePlaySceneHairWishRequirements(),
        shopingRequirements(),       snapShotRequirements(),         exitMenuRequirements(),
        mainAdRequirements(),        adLoadingOverlayRequirements(),
    };
    return all;
}
