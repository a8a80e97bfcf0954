/*
 * Translates SDL's events into the engine's own. Pump drains SDL's queue and gives each event to
 * Handle, which appends input to the caller's vector in order of arrival, passes window and
 * application changes to the app, or sets repaint_. For as long as the pump lives, it also
 * supplies the SDL calls behind text input and the sleep time-out.
 */
#include "engine/platform/sdl_events.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

SdlEventPump::SdlEventPump(Application& app, Keyboard& keyboard, Screen& screen, TextInput& textInput,
                           const Viewport& viewport)
    : app_(app), keyboard_(keyboard), screen_(screen), textInput_(textInput), viewport_(viewport) {
    // SDL starts text input by itself on desktops; input fields switch it on when they need it.
    textInput_.SetBackend([](bool active) {
        if (active) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
#ifdef __EMSCRIPTEN__
        // The page's hidden text field brings up a phone's keyboard and its input method; what it
        // takes comes back as SDL text events (app/web/shell.html).
        EM_ASM({ if (Module.setTextInput) Module.setTextInput($0 != 0); }, active ? 1 : 0);
#endif
    });
    // Captures nothing, so the stored function does not depend on the pump's address.
    screen_.SetSleepBackend([](SleepTimeout timeout) {
        if (timeout == SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    });
}

// Uses the text input and the screen once more, so both have to outlive the pump.
SdlEventPump::~SdlEventPump() {
    textInput_.SetBackend(nullptr);
    screen_.SetSleepBackend(nullptr);
}

// SDL's codes for letters and for digits are consecutive, so the offset gives the name: SDLK_c is
// 2 past SDLK_a, and 'A' + 2 is "C". A key without a name here gives an empty text, which Handle
// drops.
std::string SdlEventPump::KeyName(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "Escape";  // the phone's back key is the game's Escape
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_TAB:
            return "Tab";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        default:
            return "";
    }
}

// Appends to `out` without clearing it. Handle records key presses in the keyboard as it goes, so
// the keyboard's BeginFrame has to run before this, not after.
void SdlEventPump::Pump(std::vector<InputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, out);
}

void SdlEventPump::Handle(const SDL_Event& e, std::vector<InputEvent>& out) {
    // Pointer and wheel positions leave here in design units, so their receivers need not know the
    // window's size.
    auto toDesign = [&](int x, int y) { return viewport_.ToDesign({float(x), float(y)}); };
    switch (e.type) {
        case SDL_QUIT:
            app_.RequestQuit();
            break;
        case SDL_RENDER_TARGETS_RESET:  // the kept picture is lost with the renderer's textures
        case SDL_RENDER_DEVICE_RESET:
            repaint_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            app_.SetInBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            app_.SetInBackground(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    app_.RequestQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The loss is passed on only if the game stops in the background, but the gain
                    // below is passed on regardless: otherwise switching the setting in between
                    // could leave the app unfocused.
                    if (!screen_.RunInBackground()) app_.SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    app_.SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    app_.SetMinimised(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    app_.SetMinimised(false);
                    // Coming back also needs a fresh picture, as the window's contents may not
                    // have survived.
                    repaint_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    repaint_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons are dropped for both down and up, so no half of a pair gets through.
            if (e.button.button != SDL_BUTTON_LEFT) break;
            out.push_back(
                PointerEvent{.kind = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                             .position = toDesign(e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            // Sent whether or not the button is held; a receiver that wants drags has to remember
            // the Down.
            out.push_back(PointerEvent{.kind = PointerEvent::Kind::Move, .position = toDesign(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEWHEEL: {
            float dy = e.wheel.preciseY;
            // A flipped wheel reports -1 for the turn that otherwise gives 1. Negated here it is 1
            // again, and both kinds go out below as -1.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            // SDL's y is positive when the wheel turns away from the user, which scrolls content down.
            out.push_back(WheelEvent{.position = toDesign(e.wheel.mouseX, e.wheel.mouseY), .dy = -dy});
            break;
        }
        case SDL_KEYDOWN: {
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            // Only these keys act again while held: a held Backspace goes on deleting, but a held
            // Escape counts as one press.
            const bool editingKey = name == "Backspace" || name == "Delete" || name == "Left" || name == "Right";
            if (e.key.repeat && !editingKey) break;
            // Has to come before the next line, which moves name away.
            keyboard_.Press(name);
            out.push_back(KeyEvent{std::move(name)});
            break;
        }
        case SDL_TEXTINPUT:
            // Typed characters come from here, with layout and shift already applied. Pressing the
            // A key in a field can give both a KeyEvent "A" and the text "a".
            out.push_back(TextInputEvent{e.text.text});
            break;
        case SDL_TEXTEDITING:
            // Text that an input method is still composing: later editing events replace it until
            // it is committed as a text event.
            out.push_back(TextEditingEvent{e.edit.text, e.edit.start, e.edit.length});
            break;
        default:
            break;
    }
}

}  // namespace engine
