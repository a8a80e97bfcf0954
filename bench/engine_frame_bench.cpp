// One frame of the engine on a busy screen: 2,000 nodes, 500 running tweens, 200 waiting routines
// and 100 behaviours with an Update. The budget is 200 microseconds for the update part (about 1%
// of a 60 fps frame); the draw-list variant shows what building the frame's drawing adds.
#include <benchmark/benchmark.h>

#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"

namespace {

using namespace engine;

struct Ticker : Behaviour {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Stays suspended for 3600 s of engine time, which is 216,000 frames at 1/60 s. Should that ever
// pass, the loop waits again, so the routine never finishes and the count holds.
Routine Waiting() {
    for (;;) co_await Wait(3600);
}

// Builds the whole scene in its constructor, so a benchmark that creates it ahead of its loop
// times frames and not the set-up.
struct BusyScreen {
    explicit BusyScreen(bool drawList) : runtime({.virtualClock = true, .buildDrawList = drawList}) {
        SetDesignSize({720, 1280});
        Scene* scene = runtime.Scenes().CreateScene("MainGame");
        Node* root = scene->CreateRoot("Canvas");
        root->transform.anchorMin = {0, 0};
        root->transform.anchorMax = {1, 1};
        root->transform.sizeDelta = {0, 0};
        // Starts at 1 for the root. A full panel adds 50 nodes, itself and 49 items: 39 of them
        // reach 1951, and the 40th stops after 48 items at exactly 2000, leaving 1959 leaves.
        int nodes = 1;
        std::vector<Node*> leaves;
        for (int p = 0; nodes < 2000; ++p) {
            Node* panel = root->AddChild("Panel" + std::to_string(p));
            panel->transform.sizeDelta = {700, 300};
            panel->AddComponent<Image>();
            ++nodes;
            for (int i = 0; i < 49 && nodes < 2000; ++i, ++nodes) {
                Node* n = panel->AddChild("Item" + std::to_string(i));
                // Seven columns 90 apart and rows 40 apart: item 0 sits at (-300, -140) and item
                // 48 at (240, 100).
                n->transform.anchoredPosition = {float(i % 7) * 90 - 300, float(i / 7) * 40 - 140};
                n->transform.sizeDelta = {80, 36};
                n->AddComponent<Image>();
                if (i % 5 == 0) n->AddComponent<Text>()->SetText("12,345");
                leaves.push_back(n);
            }
        }
        for (int i = 0; i < 500; ++i) {
            // The largest index is 499 * 3 = 1497, below the 1959 leaves, so nothing wraps and no
            // two tweens move the same node. With fewer leaves they could collide.
            Node* n = leaves[std::size_t(i) * 3 % leaves.size()];
            // Durations run from 0.5 to 0.99 s, so the tweens do not all turn round in the same
            // frame. Without the endless loops they would be over after the one-second Advance
            // below, and the benchmark would measure none.
            tween::LocalMove(n, n->transform.anchoredPosition + Vec2{20, 10}, 0.5f + 0.01f * float(i % 50))
                .SetLoops(-1, tween::LoopType::Yoyo)
                .SetEase(tween::Ease::InOutQuad);
        }
        for (int i = 0; i < 100; ++i) leaves[std::size_t(i) * 7 % leaves.size()]->AddComponent<Ticker>();
        // One more Ticker, on the root, is there to own the routines; it brings the behaviours
        // with an Update to 101.
        Ticker* owner = root->AddComponent<Ticker>();
        for (int i = 0; i < 200; ++i) owner->StartRoutine(Waiting());
        runtime.Advance(1);  // past the first frames: Start has run, tweens are under way
    }
    Runtime runtime;
};

void BM_EngineFrameUpdate(benchmark::State& state) {
    BusyScreen screen(false);
    for (auto _ : state) screen.runtime.RunFrame();
    state.counters["tweens"] = double(screen.runtime.Tweens().ActiveCount());
    state.counters["routines"] = double(screen.runtime.Routines().Count());
}
BENCHMARK(BM_EngineFrameUpdate)->Unit(benchmark::kMicrosecond);

// Same scene as BM_EngineFrameUpdate with only the draw list switched on, so the difference
// between the two times is the cost of building it.
void BM_EngineFrameWithDrawList(benchmark::State& state) {
    BusyScreen screen(true);
    for (auto _ : state) screen.runtime.RunFrame();
    state.counters["items"] = double(screen.runtime.Frame().items.size());
}
BENCHMARK(BM_EngineFrameWithDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
