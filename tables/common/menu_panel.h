// GameMenuPanelScript: the slide-in table menu of the banker tables: leave (alternating with its
// cancel), change room (where the layout has the button; not in a private room) and music. The
// table hands it what each button does, so the panel never reaches back into the table.
//
//   gameMenuPanel->onLeave = [this] { OnClickLeaveRoom(); };
//   gameMenuPanel->onCancelLeave = [this] { OnClickCancelLeaveRoom(); };
//   gameMenuPanel->onMusic = [](bool on) { GetGameShell().PlayMusic(on); };
//   gameMenuPanel->ShowMenu();                   // slides in over 0.25 s behind a dimmer
//
// Layout: imgDimmer (image), menuWindow holding btnLeaveRoom, btnSound (with the children "On"
// and "Off"), the close button CloseMenu and, at a table that offers it, btnChangeRoom.
#pragma once

#include <functional>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
class Preferences;
}  // namespace engine

namespace game {

class GameMenuPanelScript : public engine::Behaviour {
  public:
    static constexpr float kOutPos = 920;
    static constexpr float kInPos = -180;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void ShowMenu();
    void CloseMenu();
    void OnClickLeaveRoom();
    void OnClickChangeRoom();
    void OnClickSound();

    std::function<void()> onLeave;             ///< the table's OnClickLeaveRoom
    std::function<void()> onCancelLeave;       ///< the table's OnClickCancelLeaveRoom
    std::function<void()> onChangeRoom;        ///< the table's OnClickChangeRoom
    std::function<void()> onCancelChangeRoom;  ///< a change of room taken back
    std::function<void(bool on)> onMusic;      ///< background music on or off
    /// Where "STR_MUSIC" is kept; none: the platform's.
    engine::Preferences* preferences = nullptr;

    bool isMenuShow = false, isLeaveRoom = false, isChangeRoom = false;
    float outPos = kOutPos;
    engine::Image* imgDimmer = nullptr;
    engine::Node* menuWindow = nullptr;
    engine::Button* btnLeaveRoom = nullptr;
    engine::Button* btnChangeRoom = nullptr;  ///< null in a layout without one
    engine::Button* btnSound = nullptr;
    engine::Button* btnClose = nullptr;

  private:
    engine::Preferences* Prefs() const;
    void ShowSoundPicture();
};

}  // namespace game
