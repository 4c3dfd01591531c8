// The list of every scene's asset requirements: the flow scenes and overlays
// below, and every built activity of the game's table (its row names them).
#include "base/AssetRequirements.h"
#include "scenes/activities/ActivityTable.h"

// Each scene declares its own in its .cpp.
AssetRequirements splashRequirements();
AssetRequirements mainMenuRequirements();
AssetRequirements selectionRequirements();
AssetRequirements activitySceneRequirements();
AssetRequirements levelUpRequirements();
AssetRequirements snapShotRequirements();
AssetRequirements exitMenuRequirements();
AssetRequirements mainAdRequirements();
AssetRequirements adLoadingOverlayRequirements();
AssetRequirements grownUpGateRequirements();
AssetRequirements animationsRequirements();
AssetRequirements pixelCollisionRequirements();

const std::vector<AssetRequirements>& allAssetRequirements() {
    static const std::vector<AssetRequirements> all = [] {
        std::vector<AssetRequirements> out = {
            splashRequirements(),        mainMenuRequirements(),       selectionRequirements(),
            activitySceneRequirements(), levelUpRequirements(),        snapShotRequirements(),
            exitMenuRequirements(),      mainAdRequirements(),         adLoadingOverlayRequirements(),
            animationsRequirements(),    pixelCollisionRequirements(), grownUpGateRequirements(),
        };
        for (const activity::ActivityInfo& row : activity::gameActivities())
            if (row.requirements) out.push_back(row.requirements());
        return out;
    }();
    return all;
}
