#pragma once
// The activities the game can start, by index: the game's own table
// (ActivityTable.h), or rows a test puts in its place. The launcher, the
// scene catalog and the autoplay registry read the activities from here, so
// a row added here is an activity everywhere, and flow tests can run on
// stand-in activities whatever the build has.

#include <span>
#include <vector>

#include "scenes/activities/ActivityTable.h"

namespace activity {

// The rows in use.
std::span<const ActivityInfo> catalog();
// The row in use for `index`; null when there is none.
const ActivityInfo* catalogRow(int index);

// While it lives, `rows` (copied) replace the game's table; the previous
// catalog comes back when it goes. For tests, on the main thread.
class CatalogOverride {
public:
    explicit CatalogOverride(std::vector<ActivityInfo> rows);
    ~CatalogOverride();
    CatalogOverride(const CatalogOverride&) = delete;
    CatalogOverride& operator=(const CatalogOverride&) = delete;

private:
    std::vector<ActivityInfo> rows_;
    std::span<const ActivityInfo> previous_;
};

}  // namespace activity
