// ScrollInfo: the rolling notice. A one-line text moves from right to left across its strip (the
// behaviour's own node, which carries a mask so the text is cut at the strip's edges). The
// standing notice loops without end; short-lived messages wait in a queue and take over at the
// end of the current pass, each for its number of passes, after which the standing notice of the
// current place comes back.
//
//   scrollInfo->ShowText(*GameData::NotiHall);                       // the lobby
//   scrollInfo->ShowTemporaryText(winnerText, 3);                    // a table: three passes
//
// After a temporary text the standing notice comes back: GameData::NotiGame on a table's screen
// (a registered table module's), GameData::NotiHall elsewhere.
//
// Layout: the strip node holds the behaviour and a child "tmpText" (a Text, centred anchors and
// pivot). One pass places the text just beyond the right edge (x = strip width / 2 + text width /
// 2) and moves it linearly to just beyond the left edge; it takes text width / 120 seconds, never
// less than 6. Texts are converted to Zawgyi before they are shown.
//
// Passes are chained from each tween's completion (the tween system hands the unused part of the
// frame on), so a long-running ticker does not drift. Hiding the strip stops the pass; showing it
// again starts the current text from the right edge.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

namespace game {

class ScrollInfo : public engine::Behaviour {
  public:
    static constexpr float kSpeed = 120;         ///< design units per second
    static constexpr float kMinPassSeconds = 6;  ///< a short text still takes this long

    /// Seconds of one pass of a text `width` units wide.
    static float PassSeconds(float width);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Makes `msg` the standing notice (endless); an empty text changes nothing.
    void ShowText(std::string_view msg);
    /// Queues `msg` for `loop` passes, from the end of the current pass.
    void ShowTemporaryText(std::string_view msg, int loop);

    engine::Text* tmpText = nullptr;
    float textWidth = 0;
    int32_t loopCount = -1;  ///< passes of the current text; -1 endless
    bool isNewMsg = false;
    engine::RoutineHandle curCoroutine;
    std::deque<std::string> msgList;

    /// Passes completed by the current text (tests, the automation tree).
    int passesDone() const { return passesDone_; }

  private:
    void SetText(std::string_view msg);
    void Restart();
    engine::Routine StartCoroutine();
    void StartPass();
    void OnPassEnd();
    std::string StandingNotice() const;
    /// Whether the strip belongs to a table screen (its standing notice is the tables' one).
    bool UnderTableScreen() const;

    int passesDone_ = 0;
    bool hasText_ = false;
};

}  // namespace game
