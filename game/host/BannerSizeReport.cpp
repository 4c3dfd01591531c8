#include "host/BannerSizeReport.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "host/SendMessageWithParams.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

namespace {

int clampToInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); }

// The banner's height in device pixels.
int bannerHeightFrom(json_t* bundleid) {
    if (json_is_string(bundleid)) {
        // atoi without its undefined overflow: leading blanks, sign, digits.
        const long long v = std::strtoll(json_string_value(bundleid), nullptr, 10);
        return clampToInt(v);
    }
    if (json_is_integer(bundleid)) return clampToInt(json_integer_value(bundleid));
    stage::logWarning("NDKHelper: \"bundleid\" is not a string, banner height taken as 0");
    return 0;
}

}  // namespace

bool BannerHeightFits(int adData, int windowHeight) {
    return adData >= 0 && (windowHeight <= 0 || adData <= windowHeight / 2);
}

void ApplyBannerSizeReport(json_t* bundleid) {
    const int adData = bannerHeightFrom(bundleid);
    stage::Director* director = stage::Director::getInstance();
    const float viewScaleY = director->getView() ? director->getView()->getScaleY() : 1.0f;
    // A whole number of screen pixels; rounding keeps float error from losing one.
    const int height = int(std::lround(double(viewScaleY) * director->getWinSizeInPixels().height));
    // The squeeze is 1 - adData / height: a negative banner would stretch the
    // scene past the top, one of the whole height would flatten it, a higher
    // one turn it upside down.
    if (!BannerHeightFits(adData, height)) {
        stage::logWarning(
            "NDKHelper: a banner %d pixels high in a window %d high is not taken; the scene keeps "
            "its scale",
            adData, height);
        return;
    }
    stage::Settings* settings = stage::Settings::getInstance();
    settings->setIntegerForKey("adData", adData);
    settings->setBoolForKey("scaleY", true);

    const double scale = height > 0 ? 1.0 - double(adData) / height : 1.0;
    stage::log("ad size form java %f", double(adData));
    stage::log("device scene height %d", height);
    stage::log("scale of scene %f", scale);
    SendMessageWithParams("hideAd", nullptr);
    stage::log("breaked here");
}
