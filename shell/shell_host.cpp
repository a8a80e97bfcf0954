/*
 * Builds the main scene and the slot scene and registers their builders with the scene manager.
 * Each builder first registers the behaviours, because layout files create them by name, and then
 * adds its roots; in the main scene their order matters. Screens come from layout files: one that
 * does not exist yet gives an empty node, while one that fails to load makes the main scene's
 * builder return false. The process-wide ShellHost record is also kept here, set and read through
 * two small functions.
 */
#include "shell/shell_host.h"

#include <filesystem>

#include "core/internet_checker.h"
#include "core/platform_services.h"
#include "core/table_registry.h"
#include "engine/platform/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_layout.h"
#include "shell/app_start_manager.h"
#include "shell/log_console.h"
#include "shell/login_panel.h"
#include "shell/music_manager.h"
#include "shell/panel_popup.h"
#include "shell/profile_picture.h"
#include "shell/register_panel.h"
#include "shell/scene_loaders.h"
#include "shell/shell_labels.h"
#include "shell/ui_manager.h"

namespace game {

namespace {
// Holds its default values until SetShellHost replaces it.
ShellHost gHost;

// The roots whose layouts are loaded strictly: in these, a behaviour name that is not registered
// is an error.
bool IsShellScreen(std::string_view root) {
    return root == "UiCover" || root == "UiLogin" || root == "UiRegister" || root == "PanelPopup" ||
           root == "InternetChecker";
}

// Anchors at opposite corners with a zero size delta make the node fill its parent.
std::unique_ptr<engine::Node> StretchedRoot(const std::string& name) {
    auto root = engine::Node::Create(name);
    root->transform.anchorMin = {0, 0};
    root->transform.anchorMax = {1, 1};
    root->transform.sizeDelta = {0, 0};
    return root;
}

/// A screen's root from its layout file; an empty node of its name when the file is not there
/// yet; null (logged) when the file does not load.
std::unique_ptr<engine::Node> ScreenRoot(const ScreenFile& screen) {
    const std::filesystem::path file = TableLayoutFile(screen.file);
    std::error_code ec;
    // Without a layout directory a relative path would be looked up in the working directory, so
    // it counts as missing at once. The error_code overload does not throw, and a failed query
    // returns false, which also gives the empty node.
    if ((engine::LayoutDirectory().empty() && file.is_relative()) || !std::filesystem::exists(file, ec))
        return StretchedRoot(screen.root);
    // Screens of other modules may name behaviours of modules this build leaves out (a partial
    // build, the shell's own tests): they are skipped with a warning instead of failing the scene.
    engine::LayoutOptions options;
    // For example, "UiLogin" gives true and "UiLobby" gives false.
    options.requireRegisteredBehaviours = IsShellScreen(screen.root);
    engine::LayoutResult r = engine::LoadLayoutFile(file.string(), options);
    if (!r) {
        engine::log::Error("MainGame: " + r.error.ToString());
        return nullptr;
    }
    // The root's name is part of scene paths such as "MainGame/UiLogin", so the name in the screen
    // list wins over the one in the file.
    if (r.root->name() != screen.root) {
        engine::log::Warning("MainGame: the root of " + file.filename().string() + " is named " + r.root->name() +
                             ", renamed " + screen.root);
        r.root->SetName(screen.root);
    }
    // r.root is a member, not a local variable, so it would not be moved out without std::move.
    return std::move(r.root);
}

// A root of zero size that carries just one behaviour, for controllers that need no layout file.
template <class T>
std::unique_ptr<engine::Node> ControllerRoot(const char* name) {
    auto root = engine::Node::Create(name);
    root->transform.sizeDelta = {0, 0};
    root->AddComponent<T>();
    return root;
}
}  // namespace

// The order here is the order in which BuildMainGame adds the roots: four fixed screens, then one
// for each screen type with a table module, and the popup after them.
std::vector<ScreenFile> MainGameScreens() {
    std::vector<ScreenFile> screens{
        {"UiCover", "ui_cover"}, {"UiLogin", "ui_login"}, {"UiRegister", "ui_register"}, {"UiLobby", "ui_lobby"}};
    for (UiType type : ScreenValues())
        if (const TableModule* table = TableForScreen(type)) screens.push_back({table->screenName, table->layout});
    screens.push_back({"PanelPopup", "panel_popup"});
    return screens;
}

void SetShellHost(const ShellHost& host) {
    gHost = host;
}
// Returns a reference to the record itself, so a later SetShellHost shows through a reference
// already held.
const ShellHost& Shell() {
    return gHost;
}

// Both scene builders call this, so either scene may be built first; calls after the first return
// at once. The strings are the names layout files use, so renaming one means changing the layouts
// too.
void RegisterShellBehaviours() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterUiLayoutComponents();
    engine::RegisterBehaviour<PanelPopup>("PanelPopup");
    engine::RegisterBehaviour<UIManager>("UIManager");
    engine::RegisterBehaviour<LoginPanel>("LoginPanel");
    engine::RegisterBehaviour<RegisterPanel>("RegisterPanel");
    engine::RegisterBehaviour<ProfilePictureScript>("ProfilePictureScript");
    engine::RegisterBehaviour<AppStartManager>("AppStartManager");
    engine::RegisterBehaviour<MainSceneController>("MainSceneController");
    engine::RegisterBehaviour<SceneLoader>("SceneLoader");
    engine::RegisterBehaviour<MultiSceneLoader>("MultiSceneLoader");
    engine::RegisterBehaviour<DDOL>("DDOL");
    engine::RegisterBehaviour<LogConsole>("LogConsole");
    engine::RegisterBehaviour<MyanmarLabel>("MyanmarLabel");
    engine::RegisterBehaviour<Spinner>("Spinner");
    engine::RegisterBehaviour<ShellDebug>("ShellDebug");
    engine::RegisterBehaviour<InternetChecker>("InternetChecker");
    engine::RegisterBehaviour<MusicManager>("MusicManager");
}

// Stops at the first screen that fails to load and returns false; roots added before it stay in
// `scene`.
bool BuildMainGame(engine::Scene& scene) {
    RegisterShellBehaviours();
    // The switcher's root comes first: its Awake hides the screens before they ever wake, so a
    // screen's controller wakes when it is first shown.
    scene.AddRoot(ControllerRoot<UIManager>("UIManager"));
    scene.AddRoot(ControllerRoot<AppStartManager>("AppStartManager"));
    scene.AddRoot(ControllerRoot<MainSceneController>("MainSceneController"));
    // This root and the next one outlive the scene. When the main scene is built again on the way
    // back from the slot scene, the new copies destroy themselves and the first ones carry on.
    scene.AddRoot(ControllerRoot<DDOL>("SocketIO"));
    scene.AddRoot(ControllerRoot<MusicManager>("MusicManager"));
    for (const ScreenFile& screen : MainGameScreens()) {
        auto root = ScreenRoot(screen);
        if (!root) return false;
        scene.AddRoot(std::move(root));
    }
    auto notice = ScreenRoot({"InternetChecker", kInternetCheckerFile});
    if (!notice) return false;
    // The notice is an empty node when its file is missing, hence the check. Reachability is set
    // before the root joins the scene.
    if (auto* checker = notice->GetComponent<InternetChecker>()) checker->reachability = Platform().reachability;
    scene.AddRoot(std::move(notice));
    scene.AddRoot(LogConsole::MakeNode());
    scene.AddRoot(ShellDebug::MakeNode());
    return true;
}

bool BuildSlotScene(engine::Scene& scene) {
    RegisterShellBehaviours();
    // Until the slot machine exists: a landscape backdrop with the way back to the main scene.
    auto root = StretchedRoot("SlotPlaceholder");
    root->AddComponent<engine::Image>()->SetColor(engine::Color{0x12, 0x08, 0x2A, 0xFF});
    // The switch runs as a routine of this controller, so it has to sit in the slot scene, the one
    // that the way back unloads.
    auto* controller = root->AddComponent<MainSceneController>();
    // The node's name is part of the path by which the tests find the button.
    engine::Node* back = root->AddChild("LoadOrgSceneAdditively");
    back->transform.sizeDelta = {320, 96};
    back->AddComponent<engine::Image>()->SetSpritePath("Shell/btnGold");
    // The listener holds a weak handle, so a press after the controller is gone does nothing.
    engine::Weak<MainSceneController> weak(controller);
    back->AddComponent<engine::Button>()->onClick.AddListener([weak] {
        if (MainSceneController* c = weak.Get()) c->LoadOrgSceneAdditively();
    });
    engine::Node* label = back->AddChild("Label");
    label->transform.anchorMin = {0, 0};
    label->transform.anchorMax = {1, 1};
    label->transform.sizeDelta = {0, 0};
    auto* t = label->AddComponent<engine::Text>();
    t->SetText("Back to lobby");
    t->fontSize = 30;
    t->hAlign = engine::HAlign::Center;
    t->SetColor(engine::Color{0x2A, 0x1A, 0x00, 0xFF});
    scene.AddRoot(std::move(root));
    return true;
}

// The builders run again whenever their scene is loaded, so they have to cope with objects that
// survived an earlier load.
void RegisterGameScenes(engine::SceneManager& scenes) {
    scenes.Register(kMainSceneName, BuildMainGame);
    scenes.Register(kSlotSceneName, BuildSlotScene);
}

}  // namespace game
