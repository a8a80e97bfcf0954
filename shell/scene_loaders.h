// Scene utilities: the switch between the main scene and the slot scene, a scene change with a
// fade, extra scenes loaded at start-up, and the one object that survives scene changes.
//
//   mainSceneController->LoadNewSceneAdditively();   // the lobby's slot button
//   mainSceneController->LoadOrgSceneAdditively();   // the slot scene's way back
//   sceneLoader->LoadScene("2_Slot_3X5", false);      // fade, loading popup, replace
//
// Each switch is a timed routine of its behaviour. The one that leaves the main scene unloads
// the scene it runs in as its last step; nothing guards against a second switch started while
// one runs (the game never does).
#pragma once

#include <string>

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

  private:
    engine::Routine Switch(std::string sceneName, bool portrait);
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
