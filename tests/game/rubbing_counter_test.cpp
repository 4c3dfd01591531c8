/*
 * Checks how rubbing moves become overlay opacity. A counted move shifts the opacity by the rule's
 * step, a move reported with false changes nothing, and the move that passes the rule's threshold
 * returns Done and sets the final opacity. The tests hold the overlays themselves and read the
 * nodes after a move, so they cover the value written as well as the Move returned.
 */
#include "scenes/activities/kit/RubbingCounter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/scene/node.h"

namespace {

using Move = RubbingCounter::Move;
using stage::Node;
using stage::RefPtr;

RefPtr<Node> overlayAt(int opacity) {
    RefPtr<Node> node(Node::create());
    stage::AutoreleasePool::drain();  // no frame drains it here; only the RefPtr holds the node now
    node->setOpacity(std::uint8_t(opacity));
    return node;
}

// One rubbing from start to finish. The move count follows from start and step: from 100 with
// kRubIn, move 145 reaches 245 and still counts, move 146 reaches 246 and finishes, and the
// overlay jumps to 255.
struct RubCase {
    const char* name;
    RubbingCounter::Rule rule;
    int start;
    int moves;    // counted moves up to and including the one that finishes
    int settled;  // the overlay's opacity once done
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const RubCase& c, std::ostream* os) { *os << c.name; }

class RubbingToTheEnd : public ::testing::TestWithParam<RubCase> {};

TEST_P(RubbingToTheEnd, FinishesOnTheCountedMoveThatPassesTheThreshold) {
    const RubCase& c = GetParam();
    RefPtr<Node> overlay = overlayAt(c.start);
    RubbingCounter counter(c.rule, {overlay});
    for (int k = 1; k < c.moves; ++k) {
        ASSERT_EQ(counter.rub(true), Move::Counted) << "move " << k;
        ASSERT_EQ(overlay->getOpacity(), c.start + k * c.rule.step);
        // A move outside the rub area in between counts nothing.
        ASSERT_EQ(counter.rub(false), Move::Ignored);
    }
    EXPECT_EQ(counter.rub(true), Move::Done);
    EXPECT_EQ(overlay->getOpacity(), c.settled);
}

INSTANTIATE_TEST_SUITE_P(Rules, RubbingToTheEnd,
                         ::testing::Values(RubCase{"rubInFromClear", RubbingCounter::kRubIn, 0, 246, 255},
                                           RubCase{"rubOutFromFull", RubbingCounter::kRubOut, 255, 241, 14},
                                           RubCase{"rubOutToAFloorThatSettlesAtZero", {-1, 10, 15, 0}, 255, 241, 0},
                                           RubCase{"rubInToALowerCeiling", {+1, 190, 184, 190}, 0, 185, 190},
                                           RubCase{"rubInResumedHalfway", RubbingCounter::kRubIn, 100, 146, 255}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(RubbingCounter, CountsNothingAtItsLimit) {
    RefPtr<Node> full = overlayAt(255);
    RubbingCounter in(RubbingCounter::kRubIn, {full});
    EXPECT_FALSE(in.canCount());
    EXPECT_EQ(in.rub(true), Move::Ignored);
    EXPECT_EQ(full->getOpacity(), 255);

    // At 10 the puddle is already below the 14 at which this rule finished above, yet the move is
    // Ignored, not Done: the limit wins over finishing.
    RefPtr<Node> puddle = overlayAt(10);
    RubbingCounter mop({-1, 10, 15, 0}, {puddle});
    EXPECT_EQ(mop.rub(true), Move::Ignored);
    EXPECT_EQ(puddle->getOpacity(), 10);
}

TEST(RubbingCounter, OverlaysShareTheFirstOnesValue) {
    RefPtr<Node> first = overlayAt(40), second = overlayAt(200);
    RubbingCounter counter(RubbingCounter::kRubIn, {first, second});
    EXPECT_EQ(counter.rub(true), Move::Counted);
    EXPECT_EQ(first->getOpacity(), 41);
    EXPECT_EQ(second->getOpacity(), 41);
    EXPECT_EQ(counter.value(), 41);
}

TEST(RubbingCounter, LoweredLayersFadeWithEachCountedMoveAndClearWhenDone) {
    RefPtr<Node> style = overlayAt(243);
    RefPtr<Node> a = overlayAt(2), b = overlayAt(90);
    RubbingCounter counter(RubbingCounter::kRubIn, {style}, {a, b});
    // The overlay goes up from 243 to 244 while the lowered layers go down: a from 2 to 1, and b
    // from 90 straight to that same 1.
    EXPECT_EQ(counter.rub(true), Move::Counted);
    EXPECT_EQ(a->getOpacity(), 1);
    EXPECT_EQ(b->getOpacity(), 1);  // from the first lowered layer's value
    EXPECT_EQ(counter.rub(false), Move::Ignored);
    EXPECT_EQ(a->getOpacity(), 1);
    EXPECT_EQ(counter.rub(true), Move::Counted);
    EXPECT_EQ(a->getOpacity(), 0);
    // With a already at 0 and b raised to 30, the last move shows that a does not go below zero
    // and that finishing clears b whatever it holds.
    b->setOpacity(30);
    EXPECT_EQ(counter.rub(true), Move::Done);  // 246
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(b->getOpacity(), 0);
}

TEST(RubbingCounter, WithoutOverlaysNothingCounts) {
    // A null overlay counts as no overlay, and value() then answers -1, which no opacity can be.
    RubbingCounter none(RubbingCounter::kRubIn, {nullptr});
    EXPECT_EQ(none.value(), -1);
    EXPECT_FALSE(none.canCount());
    EXPECT_EQ(none.rub(true), Move::Ignored);
    EXPECT_EQ(RubbingCounter().rub(true), Move::Ignored);
}

}  // namespace
