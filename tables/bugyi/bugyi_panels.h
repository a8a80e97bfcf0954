// The BuGyi table's bet panel and its two-button table menu. Both are handed what they do by the
// table (a callback each), so they never reach back into it.
//
//   betPanel->onBet = [this](int32_t main, int32_t done) { OnClickBet(main, done); };
//   betPanel->betCountDown = 8;  betPanel->node()->SetActive(true);   // bets one minimum below 1 s
//   gameMenuPanel->onLeave = [this] { OnClickLeaveRoom(); };
//
// Bet panel layout (bugyi_panel_bet.json, root "betPanel"): the amount buttons OnClickBet_1 ..
// OnClickBet_5 with their labels txt1 .. txt5, and the countdown label txtCountDown.
// Menu layout (inside ui_bugyi.json, "gameMenuPanel"): imgDimmer, menuWindow holding btnLeaveRoom,
// btnSound (children "On" and "Off") and the close button CloseMenu.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
class Preferences;
class Text;
}  // namespace engine

namespace game::bugyi {

class BuGyiBetPanelController : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// Bets k times the room's minimum (main bet; the second bet is always 0) and hides.
    void OnClickBet(int k);
    /// The room option "bet_min", low 32 bits (0 without options).
    int32_t BetMin() const;

    std::function<void(int32_t main, int32_t done)> onBet;  ///< the table sends "bet"
    float betCountDown = 0;                                 ///< seconds left; given by the table
    int32_t betAmount = 0, betAmountDone = 0;               ///< the stored amounts, 0 when shown

    std::array<engine::Text*, 5> txt{};  ///< txt1 .. txt5
    engine::Text* txtCountDown = nullptr;

  private:
    bool sent_ = false;
};

/// The slide-in menu with two working buttons: leave (alternating with cancel) and music.
class BuGyiGameMenuPanelScript : public engine::Behaviour {
  public:
    static constexpr float kOutPos = 920;
    static constexpr float kInPos = -180;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void ShowMenu();
    void CloseMenu();
    void OnClickLeaveRoom();
    void OnClickSound();

    std::function<void()> onLeave;               ///< the table's OnClickLeaveRoom
    std::function<void()> onCancelLeave;         ///< the table's OnClickCancelLeaveRoom
    std::function<void(bool on)> onMusic;        ///< background music on or off
    engine::Preferences* preferences = nullptr;  ///< "STR_MUSIC"; none: music stays off

    bool isMenuShow = false, isLeaveRoom = false;
    engine::Image* imgDimmer = nullptr;
    engine::Node* menuWindow = nullptr;
    engine::Button* btnLeaveRoom = nullptr;
    engine::Button* btnSound = nullptr;
    engine::Button* btnClose = nullptr;

  private:
    void ShowSoundPicture();
};

}  // namespace game::bugyi
