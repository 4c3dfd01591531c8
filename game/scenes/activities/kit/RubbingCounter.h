#pragma once
// Rubbing progress held in an overlay's opacity (0 … 255): each move event of
// a rubbing tool whose contact test holds steps the opacity one unit towards
// a limit, and the rub is done once a counted value passes the threshold.
// Several overlays can share one value (read from the first, written to all);
// "lowered" layers fade one unit per counted move while the overlay rises
// (not below 0) and go to 0 when the rub is done.
//
//   hairMask = RubbingCounter(RubbingCounter::kRubIn, {oilHairB, oilHairF});
//   ...in the touch-moved handler, with the tool in hand:
//   if (hairMask.rub(hitInLayer(touchLoc, point)) == RubbingCounter::Move::Done) finishHairMask();
//
// A tool put down keeps the value reached: the counter reads the overlays'
// opacity on every move, so picking the tool up again continues from there.

#include <optional>
#include <vector>

#include "stage/core/ref.h"
#include "stage/scene/node.h"

class RubbingCounter {
public:
    struct Rule {
        int step;                   // +1 rubs the overlay in, -1 rubs it away
        int limit;                  // moves count while the value is short of it (below for +1, above for -1)
        int threshold;              // done once a counted value passes it (above for +1, below for -1)
        std::optional<int> settle;  // the overlays' opacity once done; none keeps the value reached
    };
    // 246 moves from 0 (the 246th reaches 246, then 255).
    static constexpr Rule kRubIn{+1, 255, 245, 255};
    // 241 moves from 255 (the 241st reaches 14, which stays).
    static constexpr Rule kRubOut{-1, 0, 15, std::nullopt};

    enum class Move {
        Ignored,  // no contact, the value is at its limit, or there is no overlay
        Counted,
        Done,  // this move passed the threshold
    };

    RubbingCounter() = default;
    RubbingCounter(Rule rule, std::vector<stage::RefPtr<stage::Node>> overlays,
                   std::vector<stage::RefPtr<stage::Node>> lowered = {});

    // One move event of the tool in hand; `inContact`: the tool's contact test held.
    Move rub(bool inContact);
    // The value is short of the limit, so a move in contact would count.
    bool canCount() const;
    // The first overlay's opacity; -1 without overlays.
    int value() const;
    const Rule& rule() const { return rule_; }

private:
    void write(const std::vector<stage::RefPtr<stage::Node>>& nodes, int opacity) const;

    Rule rule_{kRubIn};
    std::vector<stage::RefPtr<stage::Node>> overlays_;
    std::vector<stage::RefPtr<stage::Node>> lowered_;
};
