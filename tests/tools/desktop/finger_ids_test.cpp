#include "finger_ids.h"

#include <gtest/gtest.h>

using vcdesktop::FingerIds;

TEST(FingerIds, EachFingerDownHasTheLowestFreeNumberFromOneUntilItIsUp) {
    FingerIds fingers;
    EXPECT_EQ(fingers.down(9000000001), 1);
    EXPECT_EQ(fingers.down(-7), 2);
    EXPECT_EQ(fingers.down(9000000001), 1);  // still down: the same number
    EXPECT_EQ(fingers.of(-7), 2);
    EXPECT_EQ(fingers.up(9000000001), 1);
    EXPECT_EQ(fingers.of(9000000001), std::nullopt);
    EXPECT_EQ(fingers.up(9000000001), std::nullopt);  // already up
    EXPECT_EQ(fingers.down(42), 1);                   // 1 is free again; 2 is still taken
    EXPECT_EQ(fingers.down(43), 3);
    EXPECT_EQ(fingers.of(5), std::nullopt);
}
