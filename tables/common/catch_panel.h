// The banker's catch at a banker table: the ring of a seat's catch button, and the panel that
// shows a caught player his own and the banker's cards and who won.
//
//   catchPanel->node()->SetActive(true); catchPanel->ShowResult(result);   // closes after 4 s
#pragma once

#include <vector>

#include "core/table_records.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class BankerTable;

/// The catch button's ring: empties over the banker's catch time; full again when hidden.
class BtnCatchScript : public engine::Behaviour {
  public:
    void Awake() override;
    void OnDisable() override;
    void ShowProgress(float seconds);
    engine::Image* imgProgress = nullptr;

  private:
    engine::tween::Tween ring_;
};

/// Shows a caught player his own and the banker's cards and who won; closes after 4 s.
/// Layout (panel_catch.json): txtBankerName, txtMyName, bankerCards_0..1, myCards_0..2,
/// imgBankerAuto, imgMyAuto, imgBankerWin, imgBankerLose, imgMyWin, imgMyLose.
class CatchPanelController : public engine::Behaviour {
  public:
    static constexpr float kCloseSeconds = 4.f;
    BankerTable* table = nullptr;  ///< set by the table that holds the panel
    void Awake() override;
    void OnEnable() override;
    void ShowResult(const BankerCatchResult& catchResult);

    engine::Text* txtBankerName = nullptr;
    engine::Text* txtMyName = nullptr;
    std::vector<engine::Image*> bankerCards;
    std::vector<engine::Image*> myCards;
    engine::Node* imgBankerAuto = nullptr;
    engine::Node* imgMyAuto = nullptr;
    engine::Node* imgBankerWin = nullptr;
    engine::Node* imgBankerLose = nullptr;
    engine::Node* imgMyWin = nullptr;
    engine::Node* imgMyLose = nullptr;

  private:
    engine::Routine Close();
};

}  // namespace game
