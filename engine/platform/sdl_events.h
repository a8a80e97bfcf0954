// The SDL backend of the platform: drains SDL's event queue once per frame and turns it into the
// engine's own terms. The rest of the engine never sees an SDL type.
//
//   SdlEventPump pump(app, keyboard, screen, textInput, viewport);   // after the window exists
//   keyboard.BeginFrame();
//   std::vector<InputEvent> events;
//   pump.Pump(events);                                              // frame step 1
//
// What it does with each kind of event:
// - mouse buttons, motion and wheel -> PointerEvent / WheelEvent in design units (the renderer
//   keeps `viewport` up to date; positions on the black bars fall outside the design area).
//   Touches arrive as the mouse events SDL synthesises from them.
// - key down -> KeyEvent (and the Keyboard); auto-repeat only for the editing keys.
// - SDL_TEXTINPUT / SDL_TEXTEDITING -> TextInputEvent / TextEditingEvent.
// - window close or SDL_QUIT -> Application::RequestQuit.
// - focus and minimise -> Application (which pauses); a lost focus is ignored while the screen
//   runs in the background, as a minimised window is not.
// - exposed, resized, shown or restored, render targets lost -> TakeRepaint() is true once: the
//   window presents only changed frames, so a picture the system threw away must be asked for.
// It also installs the backends of TextInput (SDL_StartTextInput / SDL_StopTextInput) and of the
// sleep time-out (screen saver off while NeverSleep), and removes them when destroyed.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/screen.h"
#include "engine/platform/viewport.h"

union SDL_Event;

namespace engine {

class SdlEventPump {
  public:
    SdlEventPump(Application& app, Keyboard& keyboard, Screen& screen, TextInput& textInput, const Viewport& viewport);
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    /// Drains SDL's queue, appending the input events of this frame to `out` in arrival order.
    void Pump(std::vector<InputEvent>& out);
    /// Handles one SDL event (Pump calls it for each; tests call it with events they build).
    void Handle(const SDL_Event& event, std::vector<InputEvent>& out);

    /// True once after the window's picture was lost (exposed, resized, shown again).
    bool TakeRepaint() { return std::exchange(repaint_, false); }

    /// Our name of an SDL key code ("A", "Escape", ...); empty for keys the engine does not use.
    static std::string KeyName(int sdlKeycode);

  private:
    Application& app_;
    Keyboard& keyboard_;
    Screen& screen_;
    TextInput& textInput_;
    const Viewport& viewport_;
    bool repaint_ = false;
};

}  // namespace engine
