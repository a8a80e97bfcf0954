/*
 * Draws the tail of the runtime log into a panel over the screens. The on/off flag is static and
 * outlives a single console: switching stores it and applies it to the live instance, and a
 * console enabled later reads it in OnEnable. While it is on, Update redraws on a timer.
 */
#include "shell/log_console.h"

#include "engine/ui/graphics.h"

namespace game {

void LogConsole::SetPopupEnabled(bool enabled) {
    enabled_ = enabled;
    engine::log::Info(enabled ? "Log console on" : "Log console off");
    if (Instance) Instance->Apply();
}

std::string LogConsole::Format(const std::vector<engine::log::Line>& lines, std::size_t count) {
    std::string out;
    // With 50 lines and a count of 40 this starts at 10. The comparison comes first because the
    // unsigned subtraction would wrap when there are fewer lines than `count`.
    std::size_t first = lines.size() > count ? lines.size() - count : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!out.empty()) out += '\n';
        out += '[';
        out += engine::log::LevelName(lines[i].level);
        out += "] ";
        out += lines[i].text;
    }
    return out;
}

void LogConsole::Awake() {
    Instance = this;
    panel_ = BindNode("consolePanel");
    txtLog_ = Bind<engine::Text>("consolePanel/txtLog");
}

void LogConsole::OnEnable() {
    Apply();
}

void LogConsole::OnDestroy() {
    // A newer console may have taken the pointer in Awake, and it must keep it.
    if (Instance == this) Instance = nullptr;
}

void LogConsole::Apply() {
    if (panel_) panel_->SetActive(enabled_);
    if (enabled_) Refresh();
}

void LogConsole::Update() {
    if (!enabled_ || Time().unscaledTime < nextRefresh_) return;
    Refresh();
}

void LogConsole::Refresh() {
    nextRefresh_ = Time().unscaledTime + kRefreshSeconds;
    if (txtLog_) txtLog_->SetText(Format(engine::log::RecentLines(), kShownLines));
}

std::unique_ptr<engine::Node> LogConsole::MakeNode() {
    auto root = engine::Node::Create("LogConsole");
    root->transform.anchorMin = {0, 0};
    root->transform.anchorMax = {1, 1};
    root->transform.sizeDelta = {0, 0};
    engine::Node* panel = root->AddChild("consolePanel");
    panel->transform.anchorMin = {0, 0};
    panel->transform.anchorMax = {1, 0.45f};
    panel->transform.pivot = {0.5f, 0};
    panel->transform.sizeDelta = {0, 0};
    auto* bg = panel->AddComponent<engine::Image>();
    bg->SetColor(engine::Color{0, 0, 0, 200});
    bg->raycastTarget = false;  // a tester keeps playing under it
    engine::Node* text = panel->AddChild("txtLog");
    text->transform.anchorMin = {0, 0};
    text->transform.anchorMax = {1, 1};
    text->transform.sizeDelta = {-24, -24};
    auto* t = text->AddComponent<engine::Text>();
    t->font = "dejavu";
    t->fontSize = 14;
    t->wrap = true;
    t->vAlign = engine::VAlign::Bottom;
    t->SetColor(engine::Color{180, 255, 180, 255});
    panel->SetActive(false);
    // The component sits on the root, not on the panel, so hiding the panel leaves it active and
    // able to show the panel again.
    root->AddComponent<LogConsole>();
    return root;
}

}  // namespace game
