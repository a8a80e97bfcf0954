// Tabs: a group keeps exactly one of its tabs highlighted. Panels use them for their page
// buttons (friends, cashier, mail).
//
//   Tabs (TabGroup)
//     tab_0 (Image, TabButton isOn)   imgTab  (the highlight, shown while selected)
//     tab_1 (Image, TabButton)        imgTab
//   tab->onTabSelected.AddListener([this] { ShowPage(0); });
//
// In layouts: "components": {"tabGroup": {}} on the group, {"tabButton": {"isOn": true}} on a tab
// (its group is the nearest TabGroup above it). A tab subscribes to its group when it starts and,
// when `isOn`, asks to be selected 0.1 s later; a tap selects it.
//
// Selecting (`TabGroup::OnTabSelected`): the tab's onTabSelected, then the previous tab's
// onTabDeselected, then every other tab hides its highlight. Tapping the tab that is already
// selected raises onTabSelected again but no deselect (it was not deselected).
#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer.h"

namespace engine {
class Image;
}

namespace game {

class TabButton;

class TabGroup : public engine::Behaviour {
  public:
    TabGroup() { SetWantsUpdate(false); }
    void Subscribe(TabButton* button);
    void Unsubscribe(TabButton* button);
    void OnTabSelected(TabButton* button);
    /// Hides the highlight of every subscribed tab but the selected one.
    void ResetTab();

    TabButton* curSelectedTab = nullptr;
    std::vector<TabButton*> tabButtonList;
};

class TabButton : public engine::Behaviour, public engine::PointerClickHandler {
  public:
    static constexpr float kSelectDelay = 0.1f;

    TabButton() { SetWantsUpdate(false); }
    std::unique_ptr<engine::Component> Clone() const override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPointerClick(const engine::PointerEventData& e) override;

    /// Shows the highlight.
    void Selected();
    /// Hides the highlight.
    void DeSelected();
    void ResetTab() { DeSelected(); }

    TabGroup* tabGroup = nullptr;
    engine::Image* imgTab = nullptr;  ///< child "imgTab"
    bool isOn = false;                ///< selected at start
    engine::Event<> onTabSelected;
    engine::Event<> onTabDeselected;

  private:
    engine::Routine SelectLater();
};

/// Registers TabGroup, TabButton and their layout components ("tabGroup", "tabButton").
void RegisterTabBehaviours();

}  // namespace game
