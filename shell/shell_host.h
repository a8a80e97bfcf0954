// What the shell needs of the platform, handed over by the app before "MainGame" loads, and the
// registration of the game's scenes.
//
//   game::ShellHost host{.screen = &screen, .application = &app, .preferences = &prefs};
//   game::SetShellHost(host);
//   game::RegisterGameScenes(runtime.Scenes());   // "MainGame" (index 0), "2_Slot_3X5" (index 1)
//
// Why a struct of pointers rather than globals in the engine: the screen, the application and
// the preferences store are the app's objects with the app's lifetime; game code reaches them
// through this one place, and tests hand in their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
class Preferences;
class Screen;
class SceneManager;
class Scene;
class Node;
}  // namespace engine

namespace game {

struct ShellHost {
    engine::Screen* screen = nullptr;            ///< orientation per screen
    engine::Application* application = nullptr;  ///< quit, opening the download address
    engine::Preferences* preferences = nullptr;  ///< "UserId"
    int32_t buildNumber = 0;                     ///< this client's build number (0: the build setting)
};

void SetShellHost(const ShellHost& host);
const ShellHost& Shell();

/// Names of the game's scenes.
inline constexpr const char* kMainSceneName = "MainGame";
inline constexpr const char* kSlotSceneName = "2_Slot_3X5";
/// The connectivity notice's layout and root in "MainGame".
inline constexpr const char* kInternetCheckerFile = "internet_checker";

/// The layout files of "MainGame", one root per file: the shell's four screens, each registered
/// table's screen by its UiType value, the popup last so it is drawn on top (a screen whose file
/// is missing is an empty node of its name).
struct ScreenFile {
    std::string root;  ///< node name
    std::string file;  ///< a layout name under the layout directory, or a path of its own
};
std::vector<ScreenFile> MainGameScreens();

/// Registers the shell's behaviours (idempotent).
void RegisterShellBehaviours();
/// Builds "MainGame" into `scene`: the controllers' roots, the screens, the popup, the
/// connectivity notice (above the popup: nothing can be done without a network), the log console.
bool BuildMainGame(engine::Scene& scene);
/// Builds the slot scene (a placeholder with its way back until the slot machine exists).
bool BuildSlotScene(engine::Scene& scene);
/// Registers "MainGame" then "2_Slot_3X5" (build indices 0 and 1).
void RegisterGameScenes(engine::SceneManager& scenes);

}  // namespace game
