// The in-app log console: a panel over every screen that shows the last lines of the runtime log
// (engine::log::RecentLines), for testers on a phone without a terminal. It is off until someone
// types the console word into the login screen's user id field.
//
//   LogConsole::SetPopupEnabled(true);     // shown now, and in a main scene made later
//
// Its node is a root of "MainGame" named "LogConsole" with the child "consolePanel" (the panel)
// and "consolePanel/txtLog" (the lines). The text is refreshed twice a second while shown.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Text;
}

namespace game {

class LogConsole : public engine::Behaviour {
  public:
    static inline LogConsole* Instance = nullptr;
    static constexpr std::size_t kShownLines = 40;
    static constexpr double kRefreshSeconds = 0.5;

    static void SetPopupEnabled(bool enabled);
    static bool PopupEnabled() { return enabled_; }

    /// The last `count` lines as the console shows them: "[level] text", oldest first.
    static std::string Format(const std::vector<engine::log::Line>& lines, std::size_t count);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    /// Builds the console's root (hidden panel) for a scene.
    static std::unique_ptr<engine::Node> MakeNode();

  private:
    void Apply();
    void Refresh();
    static inline bool enabled_ = false;
    engine::Node* panel_ = nullptr;
    engine::Text* txtLog_ = nullptr;
    double nextRefresh_ = 0;
};

}  // namespace game
