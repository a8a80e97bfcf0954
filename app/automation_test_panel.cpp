/*
 * Gives the controls of a test layout effects that a script can observe. Awake looks up the nodes
 * and attaches listeners, most of which report through SetStatus into one text; the panel button
 * starts a timed routine instead. Update adds the keyboard, which is polled each frame rather than
 * listened to.
 */
#include "app/automation_test_panel.h"

#include <string>

#include "core/platform_services.h"
#include "engine/platform/keyboard.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace app {

namespace {

class AutomationTestPanel : public engine::Behaviour {
  public:
    void Awake() override {
        // Bound before the listeners are attached, since they write to it. Each lookup is tested
        // for null before use, so a missing control only loses its own effect.
        status_ = Bind<engine::Text>("txtStatus");
        panel_ = BindNode("Panel");
        // The counter is raised before it is printed, so the first click reads "Changed 1".
        if (auto* b = Bind<engine::Button>("btnChange"))
            b->onClick.AddListener([this] { SetStatus("Changed " + std::to_string(++changes_)); });
        if (auto* b = Bind<engine::Button>("btnShowPanel"))
            b->onClick.AddListener([this] { StartRoutine(ShowPanelLater()); });
        if (auto* t = Bind<engine::Toggle>("toggleMusic"))
            t->onValueChanged.AddListener([this](bool on) { SetStatus(on ? "Music on" : "Music off"); });
        if (auto* f = Bind<engine::InputField>("fieldUserId"))
            f->onEndEdit.AddListener([this](const std::string& text) { SetStatus("Typed " + text); });
    }
    void Update() override {
        // Fetched anew each frame and may be null, in which case the key is ignored.
        engine::Keyboard* keyboard = game::Platform().keyboard;
        if (keyboard && keyboard->WasPressed("Escape")) SetStatus("Escape");
    }

  private:
    engine::Routine ShowPanelLater() {
        // Suspends only this routine; frames go on meanwhile, so a script can see the panel still
        // hidden before it appears.
        co_await engine::Wait(0.5);
        if (panel_) panel_->SetActive(true);
    }
    void SetStatus(std::string text) {
        if (status_) status_->SetText(std::move(text));
    }
    engine::Text* status_ = nullptr;
    engine::Node* panel_ = nullptr;
    int changes_ = 0;
};

}  // namespace

void RegisterAutomationTestPanel() {
    // Makes repeated calls harmless: the name is registered once.
    if (!engine::IsBehaviourRegistered("AutomationTestPanel"))
        engine::RegisterBehaviour<AutomationTestPanel>("AutomationTestPanel");
}

}  // namespace app
