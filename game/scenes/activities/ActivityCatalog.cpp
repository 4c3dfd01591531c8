/*
 * Keeps one span of activity rows in a function-local static, which the lookups read and an
 * override swaps.
 */
#include "scenes/activities/ActivityCatalog.h"

#include <utility>

namespace activity {

namespace {

std::span<const ActivityInfo>& current() {
    static std::span<const ActivityInfo> rows = gameActivities();
    return rows;
}

}  // namespace

std::span<const ActivityInfo> catalog() { return current(); }

const ActivityInfo* catalogRow(int index) {
    for (const ActivityInfo& row : current())
        if (row.index == index) return &row;
    return nullptr;
}

CatalogOverride::CatalogOverride(std::vector<ActivityInfo> rows) : rows_(std::move(rows)), previous_(current()) {
    // The span points into rows_, so nothing got from catalog() meanwhile may outlive this
    // override.
    current() = rows_;
}

CatalogOverride::~CatalogOverride() { current() = previous_; }

}  // namespace activity
