/*
 * Builds the slot scene around one SlotController. BuildSlotScene reads the numbers and then the
 * win picture, registers the art, clones the layout, and gives the controller its data, sounds and
 * report settings before the root joins the scene. The fortune wheel, the back button and the
 * connectivity watcher are tied to the same tree. The sound, back button and watcher callbacks
 * hold weak references, which they check on every call, because they may run after the controller
 * or its audio is gone. When either input fails to load, a small error tree takes the machine's
 * place.
 */
#include "slot/slot_scene.h"

#include <filesystem>
#include <map>
#include <memory>

#include "core/game_shell.h"
#include "core/internet_checker.h"
#include "core/platform_services.h"
#include "core/resources/synth.h"
#include "core/socket_manager.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/scene_loaders.h"
#include "shell/shell_host.h"
#include "slot/slot_art.h"
#include "slot/slot_controller.h"
#include "slot/slot_data.h"
#include "slot/wheel_controller.h"

namespace game {

namespace slot {
namespace {

// The machine's sounds, synthesised once; one looping player for the reels, one for the rest.
class SlotAudio {
  public:
    // Both players use the same engine but are separate, so a one-shot does not take the place of
    // the reel loop's clip. The keys given to clips_ here are the names Play accepts.
    explicit SlotAudio(engine::AudioEngine& audio) : loop_(audio), shots_(audio) {
        using synth::Wave;
        auto make = [](std::vector<float> s, const char* name) {
            return engine::AudioClip::FromSamples(s, synth::kSampleRate, 1, name);
        };
        std::vector<float> spin;
        // The eight bursts are mixed in at offsets 0, 0.05 and so on up to 0.35, each made with
        // its own number from 1 to 8.
        for (int i = 0; i < 8; ++i)
            synth::MixInto(spin, synth::NoiseBurst(0.04f, 60, 1500, uint32_t(i + 1), 0.25f), 0.05f * float(i));
        clips_["spinSound"] = make(spin, "spinSound");
        clips_["looseSound"] = make(synth::Sweep(440, 220, 0.3f, Wave::Triangle, {.decay = 0.3f}), "looseSound");
        // Two clips share these three notes: the coin sound plays them one after another, 0.08
        // apart and an octave up (frequency x 2), and the free spin sound plays them together as a
        // chord.
        const float win[] = {synth::NoteHz(3), synth::NoteHz(7), synth::NoteHz(10)};
        std::vector<float> coins;
        for (int i = 0; i < 3; ++i)
            synth::MixInto(coins, synth::Tone(win[i] * 2, 0.12f, Wave::Sine, {.decay = 0.12f}), 0.08f * float(i));
        clips_["winCoinsSound"] = make(coins, "winCoinsSound");
        clips_["winFreeSpinSound"] = make(synth::Chord(win, 0.6f, Wave::Triangle, {.decay = 0.6f}), "winFreeSpinSound");
    }
    // A name without a clip is ignored. A looping request replaces whatever the loop player held.
    void Play(const std::string& name, bool loop) {
        auto it = clips_.find(name);
        if (it == clips_.end()) return;
        if (loop) {
            loop_.SetClip(it->second);
            loop_.SetLoop(true);
            loop_.Play();
        } else {
            shots_.PlayOneShot(it->second);
        }
    }
    // Stops the one-shots too, so a win sound still playing is cut off along with the reels.
    void StopAll() {
        loop_.Stop();
        shots_.Stop();
    }

  private:
    engine::AudioPlayer loop_, shots_;
    std::map<std::string, engine::AudioClip> clips_;
};

// Keeps the scene's audio alive as long as its root.
class SlotAudioHolder : public engine::Behaviour {
  public:
    // The one lasting strong reference: BuildSlotScene's own pointer ends with the call and the
    // controller's callbacks hold weak ones, so they turn silent once this component is destroyed.
    std::shared_ptr<SlotAudio> audio;
};

// Follows the default data file even when the options name another data path; a different picture
// needs winPicturePath.
std::string DefaultWinPicturePath() {
    return (std::filesystem::path(DefaultSlotDataPath()).parent_path() / "win_symbol.json").string();
}

// Built by hand so that it needs no layout file. Anchors from 0 to 1 with a zero sizeDelta stretch
// the background over the whole parent.
std::unique_ptr<engine::Node> ErrorRoot(const std::string& error) {
    auto root = engine::Node::Create("SlotMachine");
    root->transform.anchorMin = {0, 0};
    root->transform.anchorMax = {1, 1};
    root->transform.sizeDelta = {0, 0};
    root->AddComponent<engine::Image>()->SetColor(engine::Color{0x12, 0x08, 0x2A, 0xFF});
    engine::Node* msg = root->AddChild("txtError");
    msg->transform.sizeDelta = {1100, 300};
    auto* t = msg->AddComponent<engine::Text>();
    t->SetText("The slot machine cannot open: " + error);
    t->wrap = true;
    t->fontSize = 26;
    t->hAlign = engine::HAlign::Center;
    return root;
}

// Works on both trees: it uses the layout's button where there is one, and on the error tree,
// which has no Controls node, it makes its own directly under the root. A button found in the
// layout must carry a Button component, since the listener is attached to it without a check.
void WireBackButton(engine::Node* root) {
    auto* controller = root->AddComponent<MainSceneController>();
    engine::Weak<MainSceneController> weak(controller);
    engine::Node* back = root->Find("Controls/LoadOrgSceneAdditively");
    if (!back) {
        back = root->AddChild("LoadOrgSceneAdditively");
        back->transform.anchoredPosition = {0, 250};
        back->transform.sizeDelta = {320, 96};
        back->AddComponent<engine::Image>()->SetSpritePath("Shell/btnGold");
        back->AddComponent<engine::Button>();
        engine::Node* label = back->AddChild("Label");
        label->transform.anchorMin = {0, 0};
        label->transform.anchorMax = {1, 1};
        label->transform.sizeDelta = {0, 0};
        auto* t = label->AddComponent<engine::Text>();
        t->SetText("Back to lobby");
        t->fontSize = 30;
        t->hAlign = engine::HAlign::Center;
        t->SetColor(engine::Color{0x2A, 0x1A, 0x00, 0xFF});
    }
    back->GetComponent<engine::Button>()->onClick.AddListener([weak] {
        if (MainSceneController* c = weak.Get()) c->LoadOrgSceneAdditively();
    });
}

}  // namespace

// Returns true for the error scene as well, because that is a complete scene with a way back.
// False is returned only when the layout cannot be cloned or its root has no SlotController.
bool BuildSlotScene(engine::Scene& scene, const SlotSceneOptions& options) {
    RegisterShellBehaviours();
    RegisterSlotBehaviours();
    const std::string path = options.dataPath.empty() ? DefaultSlotDataPath() : options.dataPath;
    // Numbers given in the options are copied and no data file is read; the win picture is still
    // loaded from its file.
    SlotDataResult loaded = options.data ? SlotDataResult{*options.data, ""} : LoadSlotDataFile(path);
    engine::LayoutResult winPicture;
    // The picture is read only after good data, so the first failure is the one shown. Its error
    // is copied into loaded.error, which serves both the log and the error scene.
    if (loaded) {
        winPicture =
            engine::LoadLayoutFile(options.winPicturePath.empty() ? DefaultWinPicturePath() : options.winPicturePath);
        if (!winPicture) loaded.error = winPicture.error.ToString();
    }
    if (!loaded || !winPicture) {
        engine::log::Error("Slot machine not opened: " + loaded.error);
        auto root = ErrorRoot(loaded.error);
        WireBackButton(root.get());
        scene.AddRoot(std::move(root));
        return true;
    }
    auto data = std::make_shared<SlotData>(std::move(loaded.data));
    RegisterSlotArt(*data);
    std::unique_ptr<engine::Node> root = engine::CloneLayout("slot_3x5");
    if (!root) return false;
    auto* slot = root->GetComponent<SlotController>();
    if (!slot) return false;
    slot->data = data;
    slot->winPicture = std::shared_ptr<const engine::Node>(std::move(winPicture.root));
    slot->reports = SlotReportSettings::Current();
    // Without an audio engine the sound callbacks stay unset, so callers must test them first, as
    // the watcher's stopAllSounds does.
    if (engine::AudioEngine* audio = Platform().audio) {
        auto sounds = std::make_shared<SlotAudio>(*audio);
        root->AddComponent<SlotAudioHolder>()->audio = sounds;
        std::weak_ptr<SlotAudio> weak = sounds;
        slot->sounds.play = [weak](const std::string& name, bool loop) {
            if (auto s = weak.lock()) s->Play(name, loop);
        };
        slot->sounds.stopAll = [weak] {
            if (auto s = weak.lock()) s->StopAll();
        };
    }
    // The wheel is optional: a layout without the panel or its controller still opens the machine.
    if (engine::Node* wheelPanel = root->Find("WheelPanel"))
        if (auto* wheel = wheelPanel->GetComponent<WheelController>()) {
            wheel->slot = slot;
            wheel->sectors = data->wheelSectors;
            wheel->periodSeconds = data->wheelPeriodSeconds;
            // Scene name and build index together: "2_Slot_3X5" at index 1 would give
            // "2_Slot_3X5_1".
            wheel->keyPrefix = scene.name() + "_" + std::to_string(scene.buildIndex());
            if (auto* open = root->Find("Controls/btnWheel"))
                open->GetComponent<engine::Button>()->onClick.AddListener([panel = wheelPanel->Handle(), slot] {
                    // The wheel stays shut while a spin runs. The slot pointer is raw because
                    // button and controller belong to the same tree.
                    if (engine::Node* p = panel.Get(); p && !slot->slotsRunned) p->SetActive(true);
                });
        }
    WireBackButton(root.get());

    // The connectivity watcher: on a disconnect, auto mode stops, the player is told and the
    // first scene loads again (from there the usual connect and sign-in path runs).
    engine::Node* checkerNode = root->AddChild("GlobalInternetChecker");
    checkerNode->transform.sizeDelta = {0, 0};
    auto* checker = checkerNode->AddComponent<GlobalInternetChecker>();
    checker->hooks.screen = Platform().screen;
    checker->hooks.stopAllSounds = [slot = engine::Weak<SlotController>(slot)] {
        if (SlotController* s = slot.Get(); s && s->sounds.stopAll) s->sounds.stopAll();
        GetGameShell().PlayMusic(false);
    };
    checker->hooks.showMessage = [slot = engine::Weak<SlotController>(slot)](
                                     const std::string& text, const std::string& caption, float seconds) {
        if (SlotController* s = slot.Get(); s && s->messageWindow) s->messageWindow->Show(text, caption, seconds);
    };
    // A spin whose reels still turn finishes and makes its report first (kept and sent again
    // after the sign-in): leaving at once would lose it with its bet taken.
    checker->hooks.loadFirstScene = [manager = scene.manager(), slot = engine::Weak<SlotController>(slot)] {
        auto load = [manager] {
            if (manager) manager->LoadSceneAsync(0, engine::LoadMode::Single);
        };
        // With the controller gone there is no report to wait for, so the scene loads at once.
        if (SlotController* s = slot.Get())
            s->WhenReported(load);
        else
            load();
    };
    // No socket manager counts as a closed socket.
    checker->hooks.isSocketOpen = [] {
        return SocketManagerInstance::SocketManager && SocketManagerInstance::SocketManager->IsOpen();
    };
    // Moving the unique_ptr does not move the nodes, so the pointers and handles taken above still
    // point at the same objects.
    scene.AddRoot(std::move(root));
    return true;
}

}  // namespace slot

// The builder passes no options, so a scene opened through the manager uses the default files.
void InstallSlot() {
    slot::RegisterSlotBehaviours();
    engine::RegisterBehaviour<slot::WheelController>("WheelController");
    engine::Resources::Register("Scenes/2_Slot_3X5", engine::SceneManager::Builder([](engine::Scene& scene) {
                                    return slot::BuildSlotScene(scene);
                                }));
}

}  // namespace game
