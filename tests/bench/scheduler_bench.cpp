// The action manager under load: many nodes, each with one endless action
// (moves, fades, or a sequence with a callback), stepped one frame at a time.
#include <benchmark/benchmark.h>

#include "stage/action/actions.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"

namespace {

using namespace stage;

// Picks one of four kinds by i % 4, so 10,000 nodes get 2,500 of each. The callback keeps the raw
// counter pointer, so the counter must outlive the running action.
FiniteTimeAction* mixedAction(int i, int* counter) {
    switch (i % 4) {
        case 0:
            // The two moves cancel out after 2 s, so repeating the sequence for ever does not
            // carry the node away.
            return Sequence::create({MoveBy::create(1.0f, Vec2(10, 0)), MoveBy::create(1.0f, Vec2(-10, 0))});
        case 1:
            return Sequence::create({FadeTo::create(0.5f, 0), FadeTo::create(0.5f, 255)});
        case 2:
            // One round lasts 0.25 + 0.25 + 0.25 = 0.75 s, so at 60 steps a second the callback
            // runs about once in 45 frames.
            return Sequence::create({DelayTime::create(0.25f), CallFunc::create([counter] { ++*counter; }),
                                     ScaleTo::create(0.25f, 1.2f), ScaleTo::create(0.25f, 1.0f)});
        default:
            return EaseExponentialInOut(
                Sequence::create({MoveBy::create(0.3f, Vec2(0, 15)), MoveBy::create(0.3f, Vec2(0, -15))}));
    }
}

void BM_RunningActionsPerFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    int callbacks = 0;
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(mixedAction(i, &callbacks)));
    }
    // Drained ahead of the loop, so what the set-up left in the pool is not released during a
    // timed frame.
    AutoreleasePool::drain();
    Scheduler* scheduler = director->getScheduler();
    for (auto _ : state) scheduler->update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per action and frame.
    state.counters["per_action"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(callbacks);
    // Ends this run's scene and actions while the counter they point to still exists.
    Director::destroyInstance();
}
BENCHMARK(BM_RunningActionsPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short actions: the cost of adding, sweeping and releasing.
void BM_ShortLivedActions(benchmark::State& state) {
    const int count = int(state.range(0));
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
    }
    Scheduler* scheduler = director->getScheduler();
    for (auto _ : state) {
        // With a duration of 0 the move is over at the next update, so each iteration starts and
        // finishes one action per node.
        for (Node* n : nodes) n->runAction(MoveBy::create(0, Vec2(1, 0)));
        scheduler->update(1.0f / 60);
        // Inside the timing here, because releasing the finished actions is part of the cost being
        // measured.
        AutoreleasePool::drain();
    }
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}
BENCHMARK(BM_ShortLivedActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
