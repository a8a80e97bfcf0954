// Small behaviours the shell's layouts use.
//
//   "behaviours": ["MyanmarLabel"]   on a text node: its Unicode text is converted to Zawgyi and
//                                    drawn with the "zawgyi" font (layouts stay readable Unicode)
//   "behaviours": ["Spinner"]        turns its node a full turn a second, for as long as it is shown
//   ShellDebug                       the hidden root "ShellDebug" whose child texts mirror the login
//                                    state for end-to-end tests (dbgPlayerUid, dbgAvatarId,
//                                    dbgIsLogin, dbgPinSet: "yes" once a pin arrived; the pin itself
//                                    is a secret and never shown)
#pragma once

#include <memory>

#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

namespace game {

class MyanmarLabel : public engine::Behaviour {
  public:
    MyanmarLabel() { SetWantsUpdate(false); }
    void Awake() override;
};

class Spinner : public engine::Behaviour {
  public:
    Spinner() { SetWantsUpdate(false); }
    void OnEnable() override;
    void OnDisable() override;
};

class ShellDebug : public engine::Behaviour {
  public:
    void Awake() override;
    void Update() override;
    static std::unique_ptr<engine::Node> MakeNode();

  private:
    engine::Text* uid_ = nullptr;
    engine::Text* avatar_ = nullptr;
    engine::Text* isLogin_ = nullptr;
    engine::Text* pinSet_ = nullptr;
};

}  // namespace game
