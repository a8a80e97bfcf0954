// Input events in the engine's own terms. The SDL backend translates window events into these
// (positions already in design units, letterboxing removed); the UI and automation consume them.
#pragma once

#include <string>
#include <variant>

#include "engine/base/math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    Vec2 position;  ///< design units
};

struct WheelEvent {
    Vec2 position;
    float dy = 0;  ///< positive scrolls content up (towards its end)
};

/// Committed text from the system's input method (UTF-8), as SDL_TEXTINPUT delivers it.
struct TextInputEvent {
    std::string text;
};

/// Text being composed in the input method, not yet committed (SDL_TEXTEDITING).
struct TextEditingEvent {
    std::string text;
    int start = 0;
    int length = 0;
};

/// A key pressed this frame. `key` is "A".."Z", "0".."9", "Escape", "Backspace", "Return", "Tab",
/// "Left", "Right", "Delete", "Home", "End".
struct KeyEvent {
    std::string key;
};

using InputEvent = std::variant<PointerEvent, WheelEvent, TextInputEvent, TextEditingEvent, KeyEvent>;

}  // namespace engine
