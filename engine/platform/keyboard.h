// Keys pressed this frame, for the back key (Escape) and the developer test keys ("A", "F", ...).
// The frame loop calls BeginFrame() first, then the event pump (or automation's `key` command)
// feeds the frame's KeyEvents.
//
//   keyboard.BeginFrame();
//   keyboard.Feed(KeyEvent{"Escape"});
//   if (keyboard.WasPressed("Escape")) ShowQuitPopup();
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/input.h"

namespace engine {

class Keyboard {
  public:
    void BeginFrame() { pressed_.clear(); }
    void Feed(const KeyEvent& event) { Press(event.key); }
    void Press(std::string_view key);
    /// True when `key` was pressed this frame. Letters may be given in either case ("a" is "A").
    bool WasPressed(std::string_view key) const;
    const std::vector<std::string>& Pressed() const { return pressed_; }

  private:
    static std::string Normalise(std::string_view key);
    std::vector<std::string> pressed_;
};

}  // namespace engine
