// UIManager: the screen switcher of the main scene. It owns the full-screen panels of `UiType`
// (the shell's four and each registered table's), keeps exactly one of them visible, turns the
// screen for it as the table's entry says, and follows the socket:
// the cover until the connection reports connect, then the login screen (which signs in again by
// itself when the player was signed in), and the cover again on a disconnect.
//
//   UIManager::Instance->ShowUi(UiType::UiLobby);       // hides the old panel first
//   UIManager::Instance->ShowCover(true);               // over the visible panel
//   engine::Node* table = UIManager::Instance->GetUi(4); // UiGame; null for a value nobody has
//
// The panels are the roots of "MainGame" named as `UiType` names them. The switcher subscribes
// to "connect" and "disconnect" once per connection and routes them to the current Instance, so a
// main scene created anew (the way back from the slot scene) is served by its own switcher. When
// the connection is already open as the switcher starts (the socket outlives the main scene),
// the switcher handles that as the connect it did not hear.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/screens.h"
#include "engine/scene/behaviour.h"

namespace game {

class SocketConnection;

class UIManager : public engine::Behaviour {
  public:
    static inline UIManager* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Hides the visible panel, shows the panel of `uiType`, remembers it and sets the
    /// orientation (a table's from its registry entry, portrait for the shell's screens).
    void ShowUi(UiType uiType);
    /// Shows or hides the cover without changing the visible panel.
    void ShowCover(bool show);
    /// The panel of a UiType value; null for a value no screen has.
    engine::Node* GetUi(int value) const;
    engine::Node* GetUi(UiType type) const { return GetUi(int(type)); }
    /// The UiType of the visible panel (none before Start).
    std::optional<UiType> CurrentType() const;

    void OnConnect();
    void OnDisconnect();

    engine::Node* uiCanvasCover = nullptr;
    engine::Node* uiLogin = nullptr;
    engine::Node* uiRegister = nullptr;
    engine::Node* uiLobby = nullptr;
    SocketConnection* socketManager = nullptr;
    engine::Node* curUi = nullptr;
    bool isDisconnected = false;

    /// Subscribes the switcher's connect and disconnect handlers to `socket` unless already done.
    static void EnsureSubscribed(SocketConnection* socket);
    /// Forgets which connection was subscribed (tests make a new fake connection per case).
    static void ForgetSubscription();

  private:
    void SetPortrait(bool portrait);

    std::vector<std::pair<UiType, engine::Node*>> tables_;  ///< the tables' panels, as registered at Awake
};

}  // namespace game
