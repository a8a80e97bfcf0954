/*
 * Drives toggles, a slider and input fields with simulated taps, drags, typing and keys, then
 * checks both the final state and the callbacks raised on the way. Two fixtures, one for a row of
 * grouped toggles and one for a text field, build the nodes and append each callback to a list, so
 * a test can compare the whole order of events. Table-driven tests build a new fixture for each
 * case, and with it a new UiWorld, so no state passes from one case to the next.
 */
#include "engine/ui/controls.h"

#include <gtest/gtest.h>

#include "engine/ui/test_ui.h"

namespace engine {
namespace {

using testing::UiWorld;

// A row of toggles, each 200 wide and 100 high, that share one group. The listeners capture this,
// so a Tabs has to stay where it was built.
struct Tabs {
    UiWorld w;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;

    explicit Tabs(bool allowSwitchOff, std::vector<bool> initial = {false, false, false}) {
        Node* bar = UiWorld::Box(w.root, "Tabs", {0, 0, 600, 100});
        group = bar->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (std::size_t i = 0; i < initial.size(); ++i) {
            Node* n = UiWorld::Box(bar, "Tab" + std::to_string(i), {float(i) * 200, 0, 200, 100});
            n->AddComponent<Image>();
            auto* t = n->AddComponent<Toggle>();
            // The initial state is set before the toggle joins the group, so that SetGroup has to
            // settle any conflict. With {false, true, true}, toggle 1 joins while on and then
            // gives way to toggle 2.
            t->SetIsOnWithoutNotify(initial[i]);
            t->onValueChanged.AddListener(
                [this, i](bool on) { events.push_back(std::to_string(i) + (on ? " on" : " off")); });
            t->SetGroup(group);
            toggles.push_back(t);
        }
        group->onActiveChanged.AddListener(
            [this](Toggle* t) { events.push_back(std::string("active ") + (t ? t->node()->name() : "none")); });
        // The listeners are already attached while the toggles join, so anything recorded during
        // setup is dropped here. The lists then hold only what the test itself caused.
        events.clear();
    }
    int OnCount() const {
        int n = 0;
        for (Toggle* t : toggles) n += t->isOn();
        return n;
    }
    // Taps the centre of a tab: index 2 gives x = 2 * 200 + 100 = 500.
    void Click(int i) { w.Tap({float(i) * 200 + 100, 50}); }
};

// The expected events also fix their order: the old toggle goes off, the new one goes on, and the
// group reports last. Refused or pointless changes must raise no event.
TEST(ToggleGroupTest, ExactlyOneIsOnWhenSwitchingOffIsNotAllowed) {
    struct Case {
        const char* name;
        std::vector<bool> initial;
        std::function<void(Tabs&)> act;
        std::vector<bool> expected;
        std::vector<std::string> events;
    } cases[] = {
        {"none set up: the first is turned on", {false, false, false}, [](Tabs&) {}, {true, false, false}, {}},
        {"several set up: the last to join keeps it", {false, true, true}, [](Tabs&) {}, {false, false, true}, {}},
        {"clicking another moves it",
         {true, false, false},
         [](Tabs& t) { t.Click(2); },
         {false, false, true},
         {"0 off", "2 on", "active Tab2"}},
        {"clicking the one that is on keeps it on",
         {true, false, false},
         [](Tabs& t) { t.Click(0); },
         {true, false, false},
         {}},
        {"turning it off in code is refused",
         {false, true, false},
         [](Tabs& t) { t.toggles[1]->SetIsOn(false); },
         {false, true, false},
         {}},
        {"turning another on in code moves it",
         {false, true, false},
         [](Tabs& t) { t.toggles[0]->SetIsOn(true); },
         {true, false, false},
         {"1 off", "0 on", "active Tab0"}},
    };
    for (const Case& c : cases) {
        Tabs tabs(false, c.initial);
        c.act(tabs);
        std::vector<bool> state;
        for (Toggle* t : tabs.toggles) state.push_back(t->isOn());
        EXPECT_EQ(state, c.expected) << c.name;
        EXPECT_EQ(tabs.OnCount(), 1) << c.name;
        EXPECT_EQ(tabs.events, c.events) << c.name;
        // The position of the first true in state picks the expected toggle: {false, false, true}
        // gives index 2. This relies on one toggle being on.
        EXPECT_EQ(tabs.group->ActiveToggle(),
                  tabs.toggles[std::size_t(std::find(state.begin(), state.end(), true) - state.begin())]);
    }
}

TEST(ToggleGroupTest, WithSwitchingOffAllowedTheOneOnCanBeTurnedOff) {
    Tabs tabs(true);
    EXPECT_EQ(tabs.OnCount(), 0);
    tabs.Click(1);
    // The second tap hits the toggle that is already on. It goes off with no successor, so the
    // group passes a null toggle, which the listener records as "none".
    tabs.Click(1);
    EXPECT_EQ(tabs.OnCount(), 0);
    EXPECT_EQ(tabs.events, (std::vector<std::string>{"1 on", "active Tab1", "1 off", "active none"}));
}

TEST(SliderTest, PointerSetsTheValueAcrossItsWidthClampedAndRounded) {
    UiWorld w;
    Node* n = UiWorld::Box(w.root, "Volume", {100, 100, 400, 40});
    n->AddComponent<Image>();
    auto* s = n->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    Node* fill = UiWorld::Box(n, "Fill", {0, 0, 0, 40});
    // The slider shows its value through the fill's right anchor, as a fraction of the range. It
    // starts at 0 here and must reach 1 when the value is 10.
    fill->transform.anchorMax = {0, 1};
    s->fillPath = "Fill";
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The value is (x - 100) / 400 * 10, so x = 200 gives 2.5, x = 400 gives 7.5 and x = 900 would
    // give 20 but stops at 10. The release at the same spot changes nothing and so adds no fourth
    // entry.
    w.Press({200, 120});   // a quarter
    w.MoveTo({400, 120});  // drag to three quarters
    w.MoveTo({900, 120});  // past the end: clamped
    w.Release({900, 120});
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10}));
    EXPECT_EQ(fill->transform.anchorMax.x, 1);
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    EXPECT_EQ(s->value(), 3);
}

// One input field with its label and placeholder, plus a button to tap outside it. It records text
// changes, ended edits and each request to switch text input on or off.
struct Field {
    UiWorld w;
    InputField* field = nullptr;
    Text* label = nullptr;
    Node* placeholder = nullptr;
    std::vector<std::string> changes, ends;
    std::vector<bool> textInput;

    explicit Field(InputField::ContentType kind = InputField::ContentType::Standard, int limit = 0) {
        SetTextInputHook([this](bool on) { textInput.push_back(on); });
        Node* n = UiWorld::Box(w.root, "fieldUserId", {0, 0, 400, 60});
        n->AddComponent<Image>();
        label = UiWorld::Box(n, "Text", {0, 0, 400, 60})->AddComponent<Text>();
        placeholder = UiWorld::Box(n, "Placeholder", {0, 0, 400, 60});
        placeholder->AddComponent<Text>()->SetText("User ID");
        field = n->AddComponent<InputField>();
        field->contentType = kind;
        field->characterLimit = limit;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        UiWorld::MakeButton(w.root, "Elsewhere", {0, 500, 100, 100});
    }
    // The hook is set through a free function and holds this, so it must be cleared before the
    // fixture goes. The destructor body runs before the members are destroyed, so tearing down w
    // cannot push into a dead textInput.
    ~Field() { SetTextInputHook(nullptr); }
};

TEST(InputFieldTest, TypingFollowsContentTypeAndLimit) {
    struct Case {
        const char* name;
        InputField::ContentType kind;
        int limit;
        // Each entry is sent as a separate text event, so the limit and the filter must work
        // across events: "1a2" then "-3" leaves "123", with the letter and the minus sign dropped.
        std::vector<std::string> typed;
        std::string text, shown;
    } cases[] = {
        {"standard", InputField::ContentType::Standard, 0, {"ab", "c"}, "abc", "abc"},
        {"integer keeps digits only", InputField::ContentType::IntegerNumber, 0, {"1a2", "-3"}, "123", "123"},
        {"password is shown as stars", InputField::ContentType::Password, 0, {"pw12"}, "pw12", "****"},
        {"limit counts characters, not bytes",
         InputField::ContentType::Standard,
         3,
         {"\xe1\x80\x80", "\xe1\x80\x81", "\xe1\x80\x82", "\xe1\x80\x83"},  // four Burmese letters
         "\xe1\x80\x80\xe1\x80\x81\xe1\x80\x82",
         "\xe1\x80\x80\xe1\x80\x81\xe1\x80\x82"},
        {"password stars count characters",
         InputField::ContentType::Password,
         0,
         {"\xe1\x80\x80\xe1\x80\x81"},
         "\xe1\x80\x80\xe1\x80\x81",
         "**"},
    };
    for (const Case& c : cases) {
        Field f(c.kind, c.limit);
        f.w.Tap({10, 10});
        // Without focus the typed text would go nowhere and the later checks would mean nothing,
        // so this stops the test.
        ASSERT_TRUE(f.field->isFocused()) << c.name;
        for (auto& t : c.typed) f.w.Type(t);
        EXPECT_EQ(f.field->text(), c.text) << c.name;
        EXPECT_EQ(f.label->text(), c.shown) << c.name;
        EXPECT_FALSE(f.placeholder->activeSelf()) << c.name;
    }
}

TEST(InputFieldTest, BackspaceDeletesOneCharacterAndCompositionIsShownButNotKept) {
    Field f;
    f.w.Tap({10, 10});
    f.w.Type("a\xe1\x80\x80");  // 'a' and one three-byte letter
    // A composition appears in the label after the kept text, but text() stays as it was and no
    // change event is raised.
    f.w.runtime.Dispatch(TextEditingEvent{"\xe1\x80\x81", 0, 1});
    EXPECT_EQ(f.field->text(), "a\xe1\x80\x80");
    EXPECT_EQ(f.label->text(), "a\xe1\x80\x80\xe1\x80\x81");
    f.w.Key("Backspace");  // the input method's composition takes it
    EXPECT_EQ(f.field->text(), "a\xe1\x80\x80");
    // This ends the composition, so the next Backspace edits the kept text again. It must remove
    // all three bytes of the letter at once.
    f.w.runtime.Dispatch(TextEditingEvent{"", 0, 0});
    f.w.Key("Backspace");
    EXPECT_EQ(f.field->text(), "a");
    f.w.Key("Backspace");
    // One Backspace more than there are characters. The changes list has no entry for it.
    f.w.Key("Backspace");
    EXPECT_EQ(f.field->text(), "");
    EXPECT_TRUE(f.placeholder->activeSelf());
    EXPECT_EQ(f.changes, (std::vector<std::string>{"a\xe1\x80\x80", "a", ""}));
}

TEST(InputFieldTest, EditEndsOnReturnOrAPressElsewhereAndTextInputFollowsFocus) {
    for (bool byReturn : {true, false}) {
        Field f;
        f.w.Tap({10, 10});
        f.w.Type("velmo");
        if (byReturn)
            f.w.Key("Return");
        else
            f.w.Tap({50, 550});
        EXPECT_FALSE(f.field->isFocused());
        EXPECT_EQ(f.ends, (std::vector<std::string>{"velmo"})) << byReturn;
        // Text input is requested once when the field gains focus and released once when it loses
        // it, whichever way the edit ended.
        EXPECT_EQ(f.textInput, (std::vector<bool>{true, false})) << byReturn;
        f.w.Type("x");  // nobody has the keyboard now
        EXPECT_EQ(f.field->text(), "velmo");
    }
}

TEST(InputFieldTest, HidingTheFieldEndsTheEdit) {
    Field f;
    f.w.Tap({10, 10});
    f.w.Type("12");
    // Nothing is dispatched after this, so hiding the field must end the edit at once and not wait
    // for the focus check that EventSystem::Dispatch makes on the next event.
    f.field->node()->SetActive(false);
    EXPECT_EQ(f.ends, (std::vector<std::string>{"12"}));
    EXPECT_EQ(f.textInput, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine
