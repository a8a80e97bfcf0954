// Scene utilities: the switch between the main scene and the slot scene, a scene change with a
// fade, extra scenes loaded at start-up, and the one object that survives scene changes.
//
//   mainSceneController->LoadNewSceneAdditively();   // the lobby's slot button
//   mainSceneController->LoadOrgSceneAdditively();   // the slot scene's way back
//   sceneLoader->LoadScene("2_Slot_3X5", false);      // fade, loading popup, replace
//
// Each switch is a timed routine of its behaviour, which unloads the scene it runs in as its last
// step, a second after the new scene came. Until then both scenes are open, so switches run one at
// a time, process-wide: a press on the new scene's way back in that second waits for the switch
// under way and then runs (at most one waits); a second press for the same way is ignored.
// Otherwise a second main scene would load beside the old one.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/behaviour.h"

namespace engine {
class FadeGroup;
}

namespace game {

class MainSceneController : public engine::Behaviour {
  public:
    std::string newSceneName = "2_Slot_3X5";
    std::string orgSceneName = "MainGame";

    void LoadNewSceneAdditively();
    void LoadOrgSceneAdditively();
    /// True from a switch's start until the scene it left is unloaded.
    static bool Switching() { return !running_.empty(); }
    /// True while a switch waits for the one under way.
    static bool SwitchWaiting() { return !waiting_.empty(); }

  private:
    // Names the target of a switch running or waiting (one of the two slots below) for as long as
    // its routine holds it: it clears when the routine ends or is destroyed with its scene.
    class SwitchMark {
      public:
        SwitchMark() = default;
        SwitchMark(std::string& slot, std::string target) : slot_(&slot) { slot = std::move(target); }
        SwitchMark(SwitchMark&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
        SwitchMark& operator=(SwitchMark&&) = delete;
        ~SwitchMark() {
            if (slot_) slot_->clear();
        }

      private:
        std::string* slot_ = nullptr;
    };
    void StartSwitch(const std::string& sceneName, bool portrait);
    engine::Routine Switch(std::string sceneName, bool portrait, SwitchMark waiting);
    static inline std::string running_;  // the target of the switch under way
    static inline std::string waiting_;  // the target of the switch waiting for it
};

/// A scene change behind a fade. `anim` is the fade of its own node: a fade group that "FadeOut"
/// takes from 1 to 0 (the scene appears) and "FadeIn" from 0 to 1 (the screen goes dark).
class SceneLoader : public engine::Behaviour {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    void Awake() override;
    void Start() override;
    void LoadScene(const std::string& sceneName, bool additive);
    /// Plays "FadeOut" or "FadeIn" (an unknown state name logs a warning).
    void Play(const std::string& state);
    /// The percent logged while loading: progress / 0.9, limited to 0..1, times 100.
    static float ProgressPercent(float progress);

    engine::FadeGroup* anim = nullptr;

  private:
    engine::Routine Load(std::string sceneName, bool additive);
};

class MultiSceneLoader : public engine::Behaviour {
  public:
    std::string primarySceneName;
    std::string secondarySceneName;
    void Start() override;

  private:
    engine::Routine LoadBoth();
};

/// Marks its root to survive scene changes; a later copy destroys itself.
class DDOL : public engine::Behaviour {
  public:
    static inline DDOL* Instance = nullptr;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
