#include "effects/move_chip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::Vec2;
using engine::testing::UiWorld;

constexpr double kFrame = 1.0 / 60;

bool Near(Vec2 a, Vec2 b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
}

// A chip group of `n` chips spread 10 units apart, shown, with the group at (100, 100).
struct ChipGroup {
    explicit ChipGroup(UiWorld& w, int n) {
        group = UiWorld::Box(w.root, "ChipGroup", {100, 100, 50, 50});
        for (int i = 0; i < n; ++i) {
            engine::Node* chip = group->AddChild("chip_" + std::to_string(i));
            chip->transform.sizeDelta = {40, 40};
            chip->transform.anchoredPosition = {float(i * 10), float(-i * 3)};
            chip->AddComponent<engine::Image>();
        }
        chips = group->AddComponent<MoveChip>();
    }
    engine::Node* Chip(int i) const { return group->Child(std::size_t(i)); }
    bool AllAtStart() const {
        for (std::size_t k = 0; k < chips->chips.size(); ++k)
            if (!Near(Chip(int(k))->transform.anchoredPosition, chips->startPos[k])) return false;
        return true;
    }
    engine::Node* group;
    MoveChip* chips;
};

TEST(MoveChipTest, ActivationCapturesTheChipsLocalPositionsInOrder) {
    UiWorld w;
    ChipGroup g(w, 3);
    ASSERT_EQ(g.chips->chips.size(), 3u);
    ASSERT_EQ(g.chips->startPos.size(), 3u);
    EXPECT_TRUE(Near(g.chips->startPos[2], {20, -6}));

    // A round start puts the stack at the origin without touching what was captured; the next
    // activation captures the origin.
    g.chips->RoundStart();
    EXPECT_TRUE(Near(g.Chip(2)->transform.anchoredPosition, {0, 0}));
    EXPECT_TRUE(Near(g.chips->startPos[2], {20, -6}));
    g.group->SetActive(false);
    g.group->SetActive(true);
    EXPECT_TRUE(Near(g.chips->startPos[2], {0, 0}));
}

// Tables call RoundStart() at every round start, also on a group hidden since the layout was
// loaded: its chips must still go to the origin, so the first flight starts from one pile.
TEST(MoveChipTest, ARoundStartBeforeTheFirstShowPutsTheChipsAtTheOrigin) {
    UiWorld w;
    engine::Node* group = UiWorld::Box(w.root, "ChipGroup", {100, 100, 50, 50});
    group->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        engine::Node* chip = group->AddChild("chip_" + std::to_string(i));
        chip->transform.anchoredPosition = {float(i * 10), 5};
        chip->AddComponent<engine::Image>();
    }
    auto* chips = group->AddComponent<MoveChip>();
    chips->RoundStart();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(group->Child(std::size_t(i))->transform.anchoredPosition, {0, 0}));
    group->SetActive(true);
    ASSERT_EQ(chips->startPos.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(chips->startPos[std::size_t(i)], {0, 0})) << "chip " << i;
}

TEST(MoveChipTest, AChipDestroyedDuringAFlightIsSkippedAndTheOthersStillLand) {
    UiWorld w;
    ChipGroup g(w, 5);
    w.runtime.Advance(kFrame);
    g.chips->Move({600, 600});
    w.runtime.Advance(0.15);  // chips 0 and 1 are on their way
    engine::Destroy(g.Chip(3));
    w.runtime.Advance(1.0);
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 0);
    EXPECT_EQ(w.runtime.Routines().Count(), 0u);
    for (int k : {0, 1, 2, 3})  // chip 4 is now the group's fourth child
        EXPECT_TRUE(Near(g.Chip(k)->transform.anchoredPosition, g.chips->startPos[std::size_t(k == 3 ? 4 : k)]))
            << "child " << k;
}

TEST(MoveChipTest, ChipsLeaveATenthApartAndLandHalfASecondLater) {
    UiWorld w;
    ChipGroup g(w, 5);
    w.runtime.Advance(kFrame);
    const Vec2 dest{600, 900};
    const double t0 = w.runtime.Time().time;
    g.chips->Move(dest);

    std::vector<double> departed(5, -1);
    double allBack = -1;
    while (w.runtime.Time().time < t0 + 1.2) {
        w.runtime.RunFrame();
        const double t = w.runtime.Time().time - t0;
        for (int k = 0; k < 5; ++k)
            if (departed[k] < 0 && !Near(g.Chip(k)->transform.anchoredPosition, g.chips->startPos[k])) departed[k] = t;
        if (allBack < 0 && t > 0.45 && g.AllAtStart()) allBack = t;
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(departed[k], k * 0.1 + kFrame, 1e-6) << "chip " << k;  // first step one frame after launch
    // The last chip leaves at 0.4 s and lands at 0.9 s: from then on the stack is back in place.
    EXPECT_NEAR(allBack, 0.9, 1e-6);
}

TEST(MoveChipTest, AFlyingChipHeadsForTheDestinationWithOutQuad) {
    UiWorld w;
    ChipGroup g(w, 1);
    w.runtime.Advance(kFrame);
    const Vec2 start = g.Chip(0)->WorldPosition();
    const Vec2 dest{start.x + 400, start.y};
    g.chips->Move(dest);
    w.runtime.Advance(0.25);
    // OutQuad at half time: 1 - (1 - 0.5)^2 = 0.75 of the way.
    EXPECT_NEAR(g.Chip(0)->WorldPosition().x, start.x + 300, 0.5);
}

TEST(MoveChipTest, AnEmptyGroupMovesNothing) {
    UiWorld w;
    ChipGroup g(w, 0);
    g.chips->Move({10, 10});
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 0);
    EXPECT_EQ(w.runtime.Routines().Count(), 0u);
}

TEST(MoveChipTest, TwoFlightsRunSideBySideAndEveryLandingResetsTheStack) {
    UiWorld w;
    ChipGroup g(w, 3);
    w.runtime.Advance(kFrame);
    g.chips->Move({500, 500});
    w.runtime.Advance(0.05);
    g.chips->Move({50, 900});
    EXPECT_EQ(w.runtime.Routines().Count(), 2u);
    w.runtime.Advance(0.5);  // the first flight's first chip has landed, the others still fly
    EXPECT_FALSE(g.AllAtStart());
    w.runtime.Advance(0.30);  // second flight's last chip lands at 0.05 + 0.2 + 0.5
    EXPECT_TRUE(g.AllAtStart());
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 0);
}

TEST(MoveChipTest, HidingTheGroupStopsLaunchingButLaunchedChipsStillLandAndReset) {
    UiWorld w;
    ChipGroup g(w, 5);
    w.runtime.Advance(kFrame);
    g.chips->Move({600, 600});
    w.runtime.Advance(0.25);  // chips 0, 1 and 2 are on their way
    g.group->SetActive(false);
    EXPECT_EQ(w.runtime.Routines().Count(), 0u);
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 3);
    w.runtime.Advance(0.5);
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 0);
    EXPECT_TRUE(g.AllAtStart());
}

}  // namespace
}  // namespace game
