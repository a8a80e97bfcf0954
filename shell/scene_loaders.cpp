/*
 * Moves the game between scenes with routines that spread their work over several frames.
 * MainSceneController loads the target beside the current scene, waits a second, then activates it
 * and unloads the old one; two static names, shared by all controllers, keep such switches from
 * overlapping. SceneLoader hides a change behind a fade and a loading popup. MultiSceneLoader adds
 * up to two scenes at start, and DDOL keeps a single object alive across all of this.
 */
#include "shell/scene_loaders.h"

#include <algorithm>
#include <cstdio>

#include "core/game_data.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "shell/panel_popup.h"
#include "shell/shell_host.h"

namespace game {

namespace {
// Null when the behaviour has no node, its node is in no scene, or the scene has no manager; the
// routines then end without loading.
engine::SceneManager* ManagerOf(const engine::Behaviour& b) {
    engine::Scene* s = b.node() ? b.node()->scene() : nullptr;
    return s ? s->manager() : nullptr;
}

std::string FormatPercent(float percent) {
    // With %g whole values print without decimals, so 50 gives "50".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(percent));
    return buf;
}

void SetOrientation(bool portrait) {
    if (engine::Screen* screen = Shell().screen)
        screen->SetOrientation(portrait ? engine::ScreenOrientation::Portrait
                                        : engine::ScreenOrientation::LandscapeLeft);
}
}  // namespace

// ---- MainSceneController -------------------------------------------------------------------

void MainSceneController::LoadNewSceneAdditively() {
    StartSwitch(newSceneName, false);
}

void MainSceneController::LoadOrgSceneAdditively() {
    StartSwitch(orgSceneName, true);
}

void MainSceneController::StartSwitch(const std::string& sceneName, bool portrait) {
    if (!isActiveAndEnabled()) return;
    // Both names must be empty. Between two switches running_ is already clear while the waiting
    // one lets one more frame pass, and a press in that frame must not start a rival switch.
    if (running_.empty() && waiting_.empty()) {
        StartRoutine(Switch(sceneName, portrait, {}));
    } else if (waiting_.empty() && running_ != sceneName) {
        engine::log::Info("Scene switch to " + sceneName + " waits for the switch to " + running_);
        // The mark fills waiting_ here, at the press itself, so a further press finds the place
        // taken and is ignored.
        StartRoutine(Switch(sceneName, portrait, SwitchMark(waiting_, sceneName)));
    } else {
        engine::log::Warning("Scene switch to " + sceneName + " ignored: a switch to " +
                             (waiting_.empty() ? running_ : waiting_) + " is under way");
    }
}

// The name and the mark are taken by value because the routine outlives the call that started it.
// If the routine is destroyed while waiting, the mark goes with it and frees the waiting place.
engine::Routine MainSceneController::Switch(std::string sceneName, bool portrait, SwitchMark waiting) {
    if (!running_.empty()) {
        while (!running_.empty()) co_await engine::NextFrame();
        co_await engine::NextFrame();  // the scene the last switch left goes at the end of its frame
    }
    // Claims running_ first, then gives up waiting_ by moving the mark into a block that ends at
    // once. Left in the parameter, the mark would block the waiting place until this switch ended.
    SwitchMark running(running_, sceneName);
    { SwitchMark done = std::move(waiting); }
    engine::SceneManager* scenes = ManagerOf(*this);
    if (!scenes) co_return;
    SetOrientation(portrait);
    engine::Scene* leaving = scenes->ActiveScene();
    // Copied now, because the name is needed after the waits, when the scene pointer may no longer
    // be valid.
    const std::string leavingName = leaving ? leaving->name() : std::string();
    auto op = scenes->LoadSceneAsync(sceneName, engine::LoadMode::Additive);
    while (!op->isDone()) co_await engine::NextFrame();
    co_await engine::Wait(1);
    // The scene this routine runs in goes at the end of this frame: the new one becomes active.
    if (engine::Scene* arrived = scenes->GetSceneByName(sceneName)) scenes->SetActiveScene(arrived);
    // Skipped when both names are equal, since an unload by name could then hit the scene that has
    // just arrived.
    if (!leavingName.empty() && leavingName != sceneName) scenes->UnloadSceneAsync(leavingName);
}

// ---- SceneLoader ---------------------------------------------------------------------------

void SceneLoader::Awake() {
    anim = node()->GetComponent<engine::FadeGroup>();
}

void SceneLoader::Start() {
    Play("FadeOut");
}

void SceneLoader::Play(const std::string& state) {
    if (!anim) return;
    // Ends a fade still in progress before the alpha is reset, so an old fade does not work
    // against the new one.
    engine::tween::Kill(node());
    if (state == "FadeOut") {
        anim->SetAlpha(1);
        engine::tween::Fade(*anim, 0.f, kFadeSeconds);
    } else if (state == "FadeIn") {
        anim->SetAlpha(0);
        engine::tween::Fade(*anim, 1.f, kFadeSeconds);
    } else {
        engine::log::Warning("SceneLoader: no fade state " + state);
    }
}

float SceneLoader::ProgressPercent(float progress) {
    // 0.45 gives 50 and 0.9 gives 100; the clamp holds a progress of 1 at 100 instead of about
    // 111, and a negative one at 0.
    return std::clamp(progress / 0.9f, 0.f, 1.f) * 100.f;
}

void SceneLoader::LoadScene(const std::string& sceneName, bool additive) {
    if (isActiveAndEnabled()) StartRoutine(Load(sceneName, additive));
}

engine::Routine SceneLoader::Load(std::string sceneName, bool additive) {
    engine::SceneManager* scenes = ManagerOf(*this);
    if (!scenes) co_return;
    Play("FadeIn");
    // Recorded before the load starts, while the scene being left is still the active one.
    if (engine::Scene* active = scenes->ActiveScene()) GameData::PreviousSceneName = active->name();
    // The fade takes half a second, so the screen has been dark for about as long again when the
    // popup appears.
    co_await engine::Wait(1);
    if (PanelPopup::Instance) PanelPopup::Instance->ShowLoading("");
    auto op = scenes->LoadSceneAsync(sceneName, additive ? engine::LoadMode::Additive : engine::LoadMode::Single);
    while (!op->isDone()) {
        engine::log::Info("Loading progress: " + FormatPercent(ProgressPercent(op->progress())) + "%");
        co_await engine::NextFrame();
    }
    if (PanelPopup::Instance) PanelPopup::Instance->HideLoading();
    engine::log::Info("Scene loaded successfully");
    // An additive load leaves the earlier scene open, so the new one has to be made active
    // explicitly.
    if (additive) {
        if (engine::Scene* loaded = scenes->GetSceneByName(sceneName))
            scenes->SetActiveScene(loaded);
        else
            engine::log::Warning("The new scene could not be set as active because it is not valid.");
    }
}

// ---- MultiSceneLoader ----------------------------------------------------------------------

void MultiSceneLoader::Start() {
    StartRoutine(LoadBoth());
}

engine::Routine MultiSceneLoader::LoadBoth() {
    engine::SceneManager* scenes = ManagerOf(*this);
    if (!scenes) co_return;
    // One after the other: the second load starts only when the first is done. An empty name is
    // skipped, and neither scene is made active.
    for (const std::string* name : {&primarySceneName, &secondarySceneName}) {
        if (name->empty()) continue;
        auto op = scenes->LoadSceneAsync(*name, engine::LoadMode::Additive);
        while (!op->isDone()) co_await engine::NextFrame();
    }
}

// ---- DDOL ----------------------------------------------------------------------------------

void DDOL::Awake() {
    // A scene loaded again brings its own copy of this object. The copy removes its whole node and
    // returns before it can take over Instance.
    if (Instance && Instance != this) {
        engine::Destroy(node());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(node());
    engine::log::Info("Creating first object of Socket IO.");
}

void DDOL::OnDestroy() {
    // A rejected copy passes through here as well; the test keeps it from clearing the survivor's
    // pointer.
    if (Instance == this) Instance = nullptr;
}

}  // namespace game
