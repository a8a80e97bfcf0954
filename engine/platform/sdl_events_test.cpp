/*
 * Feeds hand-built SDL events to SdlEventPump::Handle and checks both outputs: the events it
 * appends and the state it changes in the application, keyboard and repaint flag. The fixture owns
 * the objects the pump refers to, and its helpers build window and key events and return what one
 * Handle call produced. The last test stands apart: it starts SDL's video subsystem to see that
 * the installed backends change SDL's own state.
 */
#include "engine/platform/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// The pump is driven with SDL events built by hand: no window or video device is needed.
class SdlEventPumpTest : public testing::Test {
  protected:
    // The pump keeps a reference to viewport_, so assigning it here, after the pump is built,
    // still takes effect.
    SdlEventPumpTest() : pump_(app_, keyboard_, screen_, textInput_, viewport_) {
        // A 1000x1000 window showing a portrait design: bars of 218.75 on the left and right.
        viewport_ = Viewport::Letterbox({720, 1280}, {1000, 1000});
    }

    std::vector<InputEvent> Handle(const SDL_Event& e) {
        std::vector<InputEvent> out;
        pump_.Handle(e, out);
        return out;
    }
    static SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    static SDL_Event Key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    // pump_ must stay last: members are built in this order and destroyed in reverse, and both its
    // constructor and its destructor use the screen and the text input.
    Application app_;
    Keyboard keyboard_;
    Screen screen_;
    TextInput textInput_;
    Viewport viewport_;
    SdlEventPump pump_;
};

TEST_F(SdlEventPumpTest, MousePositionsArriveInDesignUnits) {
    const struct {
        const char* name;
        Uint32 type;
        Uint8 button;
        int x, y;
        PointerEvent::Kind kind;
        // The scale is 1000 / 1280 = 0.78125. The middle gives (500 - 218.75) / 0.78125 = 360 and
        // 500 / 0.78125 = 640; x = 219 gives 0.25 / 0.78125 = 0.32; x = 0 lies on the bar and
        // gives -218.75 / 0.78125 = -280, which is not clamped.
        Vec2 design;
    } cases[] = {
        {"down in the middle", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 500, PointerEvent::Kind::Down, {360, 640}},
        {"up at the top-left corner", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 219, 0, PointerEvent::Kind::Up, {0.32f, 0}},
        {"move on the left bar", SDL_MOUSEMOTION, 0, 0, 1000, PointerEvent::Kind::Move, {-280, 1280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event e{};
        e.type = c.type;
        // Motion and button events keep their coordinates in different members of the SDL_Event
        // union, so the matching one has to be filled.
        if (c.type == SDL_MOUSEMOTION) {
            e.motion.x = c.x;
            e.motion.y = c.y;
        } else {
            e.button.button = c.button;
            e.button.x = c.x;
            e.button.y = c.y;
        }
        auto out = Handle(e);
        ASSERT_EQ(out.size(), 1u);
        auto* p = std::get_if<PointerEvent>(&out[0]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_NEAR(p->position.x, c.design.x, 0.01);
        EXPECT_NEAR(p->position.y, c.design.y, 0.01);
    }
}

TEST_F(SdlEventPumpTest, OtherMouseButtonsAreIgnoredAndTheWheelScrollsContent) {
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(Handle(right).empty());

    // Zeroing leaves the direction at SDL_MOUSEWHEEL_NORMAL, so the pump negates the value just
    // once: -2 becomes 2.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2;  // turned towards the user: content moves up, towards its end
    wheel.wheel.mouseX = 500;
    wheel.wheel.mouseY = 0;
    auto out = Handle(wheel);
    ASSERT_EQ(out.size(), 1u);
    auto& w = std::get<WheelEvent>(out[0]);
    EXPECT_FLOAT_EQ(w.dy, 2);
    EXPECT_NEAR(w.position.x, 360, 0.01);
}

TEST_F(SdlEventPumpTest, KeysAreNamedAndFedToTheKeyboard) {
    const struct {
        SDL_Keycode sym;
        bool repeat;
        const char* name;  // "" when nothing comes out
    } cases[] = {
        {SDLK_a, false, "A"},
        {SDLK_z, false, "Z"},
        {SDLK_5, false, "5"},
        {SDLK_ESCAPE, false, "Escape"},
        {SDLK_AC_BACK, false, "Escape"},
        {SDLK_KP_ENTER, false, "Return"},
        {SDLK_BACKSPACE, true, "Backspace"},
        {SDLK_a, true, ""},
        {SDLK_F1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's key; otherwise the cases that expect nothing would still find
        // it in Pressed().
        keyboard_.BeginFrame();
        auto out = Handle(Key(c.sym, c.repeat));
        // Nothing comes out for two different reasons: a repeated "A" has a name but is not an
        // editing key, and F1 has no name at all.
        if (*c.name == 0) {
            EXPECT_TRUE(out.empty());
            EXPECT_TRUE(keyboard_.Pressed().empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(std::get<KeyEvent>(out[0]).key, c.name);
        EXPECT_TRUE(keyboard_.WasPressed(c.name));
    }
}

TEST_F(SdlEventPumpTest, TextInputAndCompositionBecomeTextEvents) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Bytes outside ASCII, which must come through unchanged.
    std::strcpy(text.text.text, "\xe1\x80\x99");
    auto out = Handle(text);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<TextInputEvent>(out[0]).text, "\xe1\x80\x99");

    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::strcpy(edit.edit.text, "ab");
    edit.edit.start = 1;
    edit.edit.length = 1;
    out = Handle(edit);
    ASSERT_EQ(out.size(), 1u);
    auto& e = std::get<TextEditingEvent>(out[0]);
    EXPECT_EQ(e.text, "ab");
    EXPECT_EQ(e.start, 1);
    EXPECT_EQ(e.length, 1);
}

TEST_F(SdlEventPumpTest, WindowEventsDriveQuitAndPause) {
    screen_.SetRunInBackground(false);
    std::vector<bool> heard;
    app_.AddPauseListener([&](bool p) { heard.push_back(p); });
    // The two reasons to pause overlap. The lost focus pauses, minimising adds no second notice,
    // restoring leaves the application paused because the focus is still away, and only regaining
    // it resumes: one true, then one false.
    Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    Handle(Window(SDL_WINDOWEVENT_RESTORED));
    Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // While running in the background a lost focus does not pause; minimising still does.
    screen_.SetRunInBackground(true);
    // The focus was regained above, so nothing else is holding the application paused when this
    // loss is ignored.
    Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(app_.Paused());
    Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(app_.Paused());

    EXPECT_FALSE(app_.QuitRequested());
    Handle(Window(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(app_.QuitRequested());
}

TEST_F(SdlEventPumpTest, ALostPictureAsksForOneRepaint) {
    const struct {
        Uint8 event;
        bool repaint;
    } cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, true},      {SDL_WINDOWEVENT_SIZE_CHANGED, true},
        {SDL_WINDOWEVENT_SHOWN, true},        {SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, true},    {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, false},  {SDL_WINDOWEVENT_MOVED, false},
        {SDL_WINDOWEVENT_ENTER, false},
    };
    for (const auto& c : cases) {
        // One pump serves the whole table, so each case relies on the one before having cleared
        // the flag.
        Handle(Window(c.event));
        EXPECT_EQ(pump_.TakeRepaint(), c.repaint) << "window event " << int(c.event);
        EXPECT_FALSE(pump_.TakeRepaint()) << "asked once, for window event " << int(c.event);
    }
    // These are event types of their own, not window events, so the Window helper cannot build
    // them.
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event e{};
        e.type = type;
        Handle(e);
        EXPECT_TRUE(pump_.TakeRepaint()) << "event " << type;
    }
}

TEST(SdlEventPumpText, StartAndStopReachSdl) {
    // SDL reads the variable when video starts, so it has to be set before the next line; the
    // offscreen driver needs no display.
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope destroys these objects before SDL's video subsystem is shut down, and
        // the pump, declared last, goes first while the screen and text input it detaches from
        // still exist.
        Application app;
        Keyboard keyboard;
        Screen screen;
        TextInput textInput;
        Viewport viewport;
        SdlEventPump pump(app, keyboard, screen, textInput, viewport);
        EXPECT_FALSE(SDL_IsTextInputActive());  // SDL turns it on at start; the pump turns it off
        // Start and Stop reach SDL only through the backend the pump installed, so SDL's own flag
        // shows whether the connection works.
        textInput.Start();
        EXPECT_TRUE(SDL_IsTextInputActive());
        textInput.Stop();
        EXPECT_FALSE(SDL_IsTextInputActive());

        // NeverSleep means the screen saver is off, so the flag checked next is the opposite of
        // the setting.
        screen.SetSleepTimeout(SleepTimeout::NeverSleep);
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        screen.SetSleepTimeout(SleepTimeout::SystemSetting);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
