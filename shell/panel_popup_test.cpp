/*
 * Drives the real popup in a shell world with simulated time, so tween values and timers can be
 * checked at chosen moments. Tests call the popup's show and close methods, press buttons by
 * invoking their listeners and advance the runtime between checks. They cover the animation
 * values, text conversion, hidden messages, the auto-close timer, button visibility and the order
 * of callbacks.
 */
#include "shell/panel_popup.h"

#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/shell_test_world.h"
#include "text/converter.h"

namespace game {
namespace {

struct PopupTest : ::testing::Test {
    // Declared before popup: members are initialised in order, and the reference needs the
    // Instance that building the world provides.
    testing::ShellWorld w;
    PanelPopup& popup = *PanelPopup::Instance;

    bool DimmerShown() const { return popup.imgDimmer->node()->activeInHierarchy(); }
    // One axis is enough, as the popup scales both together.
    float WindowScale() const { return popup.popUpWindow->transform.scale.x; }
    std::string Shown() const { return popup.txtMsg->text(); }
};

TEST_F(PopupTest, StartsHiddenAndOpensWithTheNamedTweens) {
    ASSERT_NE(PanelPopup::Instance, nullptr);
    EXPECT_FALSE(DimmerShown());
    EXPECT_FALSE(popup.popUpWindow->activeSelf());

    popup.ShowPopUp("hello");
    EXPECT_TRUE(popup.isShowing);
    EXPECT_EQ(popup.imgDimmer->alpha(), 0.f);
    EXPECT_EQ(WindowScale(), 0.f);
    w.runtime.Advance(0.15);  // 60 % of the way (9 frames)
    // Linear dimmer at 60 % of 0.6; InQuad fade at 0.6^2; OutBack already beyond its end value.
    EXPECT_NEAR(popup.imgDimmer->alpha(), 0.36f, 0.01f);
    EXPECT_NEAR(popup.windowGroup->alpha(), 0.36f, 0.01f);
    EXPECT_GT(WindowScale(), 1.f);
    // Now 0.15 + 0.1 = 0.25 s have passed, the full length, so the overshoot has settled at
    // exactly 1.
    w.runtime.Advance(0.1);
    EXPECT_NEAR(popup.imgDimmer->alpha(), PanelPopup::kDimmerAlpha, 0.01f);
    EXPECT_FLOAT_EQ(WindowScale(), 1.f);
    EXPECT_FLOAT_EQ(popup.windowGroup->alpha(), 1.f);
}

TEST_F(PopupTest, EveryTextIsConvertedToZawgyiBeforeItIsShown) {
    const std::string uni = "လုပ်ဆောင်နေပါသည်...";
    popup.ShowPopUpWithOk(uni);
    EXPECT_EQ(Shown(), text::Converter::Uni2ZG(uni));
    // Guards against a converter that returns its input unchanged, which would satisfy the check
    // above.
    EXPECT_NE(Shown(), uni);
    EXPECT_EQ(popup.txtMsg->font, "zawgyi");
}

TEST_F(PopupTest, RoutineServerRefusalsAreNeverShownAndLeaveTheCurrentMessage) {
    popup.ShowPopUpWithOk("first");
    for (const char* hidden :
         {"unauthorized state", "you already ready", "no in game", "already bet", "not allow this state", ""}) {
        popup.ShowPopUpWithOk(hidden);
        // The text must still be "first" after each refusal, which shows that the current message
        // was not replaced.
        EXPECT_EQ(Shown(), "first") << hidden;
    }
    EXPECT_FALSE(PanelPopup::IsHiddenMessage("Already bet"));  // exact texts only
}

TEST_F(PopupTest, AutoCloseClosesAfterItsDelayAndAlsoClosesALaterMessage) {
    popup.ShowPopupAutoClose("saved", 1.5f);
    w.runtime.Advance(1.0);
    popup.ShowPopUpWithOk("second");  // shown within the first one's delay
    // The timer from the first message stands at 1.45 of its 1.5 s, so the second is still open.
    // The next 0.1 s takes it to 1.55 s and closes the second message, and 0.3 s more outlasts the
    // 0.25 s closing tweens.
    w.runtime.Advance(0.45);
    EXPECT_TRUE(popup.isShowing);
    w.runtime.Advance(0.1);
    EXPECT_FALSE(popup.isShowing);
    w.runtime.Advance(0.3);
    EXPECT_FALSE(DimmerShown());
    EXPECT_EQ(WindowScale(), 0.f);
}

TEST_F(PopupTest, OkRunsOnlyTheActionOfTheLastShowAndClosesFirst) {
    std::vector<std::string> ran;
    popup.ShowPopUpWithOk("a", [&] { ran.push_back("A"); });
    // Records "B-open" if the popup still counts as showing when the action runs, so a plain "B"
    // proves that the close came first. The missing "A" proves that the second show removed the
    // first action.
    popup.ShowPopUpWithOk("b", [&] { ran.push_back(popup.isShowing ? "B-open" : "B"); });
    popup.btnOk->onClick.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    // A plain show afterwards drops B too, but OK still closes.
    popup.ShowPopUpWithOk("c");
    popup.btnOk->onClick.Invoke();
    // Still one entry: B did not run again, while the permanent closing listener did.
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_FALSE(popup.isShowing);
}

TEST_F(PopupTest, EachShowOffersOnlyItsOwnButtons) {
    struct Case {
        const char* name;
        std::function<void()> show;
        bool ok, yes, no, update;
    };
    const Case cases[] = {
        {"ok", [&] { popup.ShowPopUpWithOk("m"); }, true, false, false, false},
        {"yesno", [&] { popup.ShowPopUpYesNo("m", [](bool) {}); }, false, true, true, false},
        {"update", [&] { popup.ShowUpdate("m", [] {}); }, false, false, false, true},
        {"auto", [&] { popup.ShowPopupAutoClose("m", 2); }, false, false, false, false},
        {"loading", [&] { popup.ShowLoading(""); }, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Puts Yes, No and then Update on screen before each case, so a show that forgot to hide
        // earlier buttons would fail.
        popup.ShowPopUpYesNo("reset", [](bool) {});
        popup.ShowUpdate("reset", [] {});
        c.show();
        EXPECT_EQ(popup.btnOk->node()->activeSelf(), c.ok) << c.name;
        EXPECT_EQ(popup.btnYes->node()->activeSelf(), c.yes) << c.name;
        EXPECT_EQ(popup.btnNo->node()->activeSelf(), c.no) << c.name;
        EXPECT_EQ(popup.btnUpdate->node()->activeSelf(), c.update) << c.name;
        // Only the loading case turns the spinner on, and it comes last, so it cannot leak into
        // the others.
        EXPECT_EQ(popup.imgLoading->node()->activeSelf(), std::string(c.name) == "loading") << c.name;
    }
}

TEST_F(PopupTest, YesAndNoAnswerWithoutClosing) {
    std::vector<bool> answers;
    popup.ShowPopUpYesNo("sure?", [&](bool yes) { answers.push_back(yes); });
    popup.btnYes->onClick.Invoke();
    popup.btnNo->onClick.Invoke();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(popup.isShowing);
    // A later show removes the old answers.
    popup.ShowPopUpYesNo("again", nullptr);
    popup.btnYes->onClick.Invoke();
    // The count stays at 2 because the null callback added nothing and the old listener was
    // removed.
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(PopupTest, LoadingShowsTheDefaultTextForAnEmptyMessageAndTurnsOncePerSecond) {
    popup.ShowLoading("");
    EXPECT_EQ(Shown(), text::Converter::Uni2ZG(PanelPopup::kDefaultLoadingText));
    engine::Node* spinner = popup.imgLoading->node();
    // A quarter of the one-second turn: 0.25 × 360 = 90 degrees.
    w.runtime.Advance(0.25);
    EXPECT_NEAR(spinner->transform.rotation, 90.f, 0.5f);
    popup.ShowLoading("wait");
    EXPECT_EQ(Shown(), "wait");
    // Exact because no frame has run since the show, so the new tween has not moved it yet.
    EXPECT_EQ(spinner->transform.rotation, 0.f);  // reset by the new show
}

TEST_F(PopupTest, HideLoadingRightAfterShowLeavesNothingOnScreenAfterAQuarterSecond) {
    // Show and hide fall in the same frame, so the close has to cancel opening tweens that have
    // not yet advanced.
    popup.ShowLoading("");
    popup.HideLoading();
    // The spinner goes at once, while the dimmer and window wait for their tweens.
    EXPECT_FALSE(popup.imgLoading->node()->activeSelf());
    w.runtime.Advance(0.25);
    // One more frame leaves room for the completion that hides the dimmer.
    w.runtime.RunFrame();
    EXPECT_FALSE(DimmerShown());
    EXPECT_EQ(WindowScale(), 0.f);
    EXPECT_FALSE(popup.isShowing);
}

TEST_F(PopupTest, InstantCloseHidesAtOnce) {
    popup.ShowPopUpWithOk("m");
    // Longer than the 0.25 s opening, so the popup is fully open before it is closed.
    w.runtime.Advance(0.3);
    popup.ClosePopUpInstant();
    // Checked without advancing time, so no tween can have done the hiding.
    EXPECT_FALSE(DimmerShown());
    EXPECT_EQ(WindowScale(), 0.f);
    EXPECT_FALSE(popup.isShowing);
}

}  // namespace
}  // namespace game
