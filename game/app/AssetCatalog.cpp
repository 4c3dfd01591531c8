// The list of every scene's asset requirements. A new scene adds one line.
#include "base/AssetRequirements.h"

// Each scene declares its own in its .cpp.
// AssetRequirements policyRequirements();
AssetRequirements activitySceneRequirements();
AssetRequirements levelUpRequirements();

const std::vector<AssetRequirements>& allAssetRequirements() {
    static const std::vector<AssetRequirements> all = {
        activitySceneRequirements(),
        levelUpRequirements(),
    };
    return all;
}
