/*
 * Links tabs to the nearest group above them and moves the selection between them. A tab joins in
 * Start and leaves in OnDestroy; a click, or the delayed start selection, goes through
 * OnTabSelected, which raises the events and hides the other highlights, and then the tab shows
 * its own. The group holds plain pointers, so a tab has to unsubscribe before it is gone.
 */
#include "lobby/tab_group.h"

#include <algorithm>

#include "engine/scene/layout.h"
#include "engine/ui/graphics.h"

namespace game {

void TabGroup::Subscribe(TabButton* button) {
    if (std::find(tabButtonList.begin(), tabButtonList.end(), button) == tabButtonList.end())
        tabButtonList.push_back(button);
}

void TabGroup::Unsubscribe(TabButton* button) {
    // Clearing the selection as well keeps the next OnTabSelected from raising onTabDeselected on
    // a destroyed tab.
    std::erase(tabButtonList, button);
    if (curSelectedTab == button) curSelectedTab = nullptr;
}

void TabGroup::OnTabSelected(TabButton* button) {
    if (!button) return;
    TabButton* previous = curSelectedTab;
    // Both events run before curSelectedTab changes, so their listeners still see the old
    // selection. With tab 0 selected and tab 2 tapped, the order is select 2, deselect 0, then the
    // highlights.
    button->onTabSelected.Invoke();
    if (previous && previous != button) previous->onTabDeselected.Invoke();
    curSelectedTab = button;
    ResetTab();
}

void TabGroup::ResetTab() {
    for (TabButton* tab : tabButtonList)
        if (tab != curSelectedTab) tab->ResetTab();
}

// Listeners are not copied, and the group and image pointers stay null until the copy's own Awake
// looks them up.
std::unique_ptr<engine::Component> TabButton::Clone() const {
    auto copy = std::make_unique<TabButton>();
    copy->isOn = isOn;
    return copy;
}

void TabButton::Awake() {
    // The search begins at the parent, so a TabGroup on the tab's own node is not taken.
    if (node()->parent()) tabGroup = node()->parent()->GetComponentInParent<TabGroup>();
    engine::Node* img = node()->Find("imgTab");
    imgTab = img ? img->GetComponent<engine::Image>() : nullptr;
}

void TabButton::Start() {
    if (tabGroup) tabGroup->Subscribe(this);
    if (isOn) StartRoutine(SelectLater());
}

void TabButton::OnDestroy() {
    if (tabGroup) tabGroup->Unsubscribe(this);
}

engine::Routine TabButton::SelectLater() {
    co_await engine::Wait(kSelectDelay);
    if (tabGroup) tabGroup->OnTabSelected(this);
    Selected();
}

void TabButton::OnPointerClick(const engine::PointerEventData&) {
    if (tabGroup) tabGroup->OnTabSelected(this);
    Selected();
}

void TabButton::Selected() {
    if (imgTab) imgTab->node()->SetActive(true);
}

void TabButton::DeSelected() {
    if (imgTab) imgTab->node()->SetActive(false);
}

void RegisterTabBehaviours() {
    engine::RegisterBehaviour<TabGroup>("TabGroup");
    engine::RegisterBehaviour<TabButton>("TabButton");
    // The check lets this function run again without registering the layout component twice.
    if (!engine::IsLayoutComponentRegistered("tabGroup"))
        engine::RegisterLayoutComponent("tabGroup",
                                        [](engine::LayoutProps&, engine::Node& n) { n.AddComponent<TabGroup>(); });
    if (!engine::IsLayoutComponentRegistered("tabButton"))
        engine::RegisterLayoutComponent("tabButton", [](engine::LayoutProps& p, engine::Node& n) {
            n.AddComponent<TabButton>()->isOn = p.Bool("isOn", false);
        });
}

}  // namespace game
