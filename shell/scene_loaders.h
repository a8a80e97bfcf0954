// Scene utilities: the switch between the main scene and the slot scene, a scene change with a
// fade, extra scenes loaded at start-up, and the one object that survives scene changes.
//
//   mainSceneController->LoadNewSceneAdditively();   // the lobby's slot button
//   mainSceneController->LoadOrgSceneAdditively();   // the slot scene's way back
//   sceneLoader->LoadScene("2_Slot_3X5", false);      // fade, loading popup, replace
//
// Each switch is a timed routine of its behaviour, which unloads the scene it runs in as its last
// step, a second after the new scene came. Until then both scenes are open, and a press on the
// new scene's way back (or a second press) is ignored: one switch at a time, process-wide, or a
// second main scene would load beside the old one.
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
    static bool Switching() { return switching_; }

  private:
    // Held by a switch's routine: the flag clears when the routine ends or is destroyed with
    // its scene.
    class SwitchGuard {
      public:
        SwitchGuard() { switching_ = true; }
        SwitchGuard(SwitchGuard&& other) noexcept : owns_(std::exchange(other.owns_, false)) {}
        SwitchGuard& operator=(SwitchGuard&&) = delete;
        ~SwitchGuard() {
            if (owns_) switching_ = false;
        }

      private:
        bool owns_ = true;
    };
    void StartSwitch(const std::string& sceneName, bool portrait);
    engine::Routine Switch(std::string sceneName, bool portrait, SwitchGuard guard);
    static inline bool switching_ = false;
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
