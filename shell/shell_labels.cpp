/*
 * Three small behaviours that convert a label's text once, keep a node turning while it is
 * enabled, and copy login state into text nodes. The first two work from lifecycle callbacks
 * without per-frame updates; ShellDebug refreshes its texts in Update.
 */
#include "shell/shell_labels.h"

#include "core/game_data.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "text/converter.h"

namespace game {

void MyanmarLabel::Awake() {
    if (auto* t = node()->GetComponent<engine::Text>()) {
        // Runs once, at waking: text set on the node later is not converted.
        t->SetText(text::Converter::Uni2ZG(t->text()));
        t->font = "zawgyi";
    }
}

void Spinner::OnEnable() {
    // Clears an earlier tween so that enabling again does not stack two, then starts from 0 so the
    // loop closes at 360.
    engine::tween::Kill(node());
    node()->transform.rotation = 0;
    engine::tween::Rotate(node(), 360.f, 1.f).SetLoops(-1);
}

void Spinner::OnDisable() {
    engine::tween::Kill(node());
}

void ShellDebug::Awake() {
    uid_ = Bind<engine::Text>("values/dbgPlayerUid");
    avatar_ = Bind<engine::Text>("values/dbgAvatarId");
    isLogin_ = Bind<engine::Text>("values/dbgIsLogin");
    pinSet_ = Bind<engine::Text>("values/dbgPinSet");
}

void ShellDebug::Update() {
    if (uid_) uid_->SetText(GameData::PlayerUid.value_or(""));
    if (avatar_) avatar_->SetText(std::to_string(GameData::AvatarId));
    if (isLogin_) isLogin_->SetText(GameData::IsLogin ? "true" : "false");
    if (pinSet_) pinSet_->SetText(GameData::PlayerPin != 0 ? "yes" : "no");
}

std::unique_ptr<engine::Node> ShellDebug::MakeNode() {
    auto root = engine::Node::Create("ShellDebug");
    root->transform.sizeDelta = {0, 0};
    engine::Node* values = root->AddChild("values");
    values->SetActive(false);  // never drawn
    for (const char* name : {"dbgPlayerUid", "dbgAvatarId", "dbgIsLogin", "dbgPinSet"})
        values->AddChild(name)->AddComponent<engine::Text>();
    // Added after the children so that the paths bound in Awake already exist.
    root->AddComponent<ShellDebug>();
    return root;
}

}  // namespace game
