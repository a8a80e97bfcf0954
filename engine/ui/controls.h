// Controls: button, toggle and toggle group, slider, input field.
//
//   auto* btn = node->AddComponent<Button>();
//   btn->onClick.AddListener([this] { OnClickLogin(); });
//   btn->interactable = false;                       // clicks are refused (automation reports it)
//
//   auto* group = tabs->AddComponent<ToggleGroup>();  // allowSwitchOff false: exactly one is on
//   auto* t = tab->AddComponent<Toggle>(); t->SetGroup(group);
//   t->onValueChanged.AddListener([](bool on) { ... });
//
//   auto* field = node->AddComponent<InputField>();
//   field->contentType = InputField::ContentType::Password;   // shown as '*'
//   field->characterLimit = 6;
//   field->onEndEdit.AddListener([](const std::string& text) { ... });
//
// Controls derive from Selectable: interactable only when their own flag is set and no fade group
// above them says otherwise. Input fields show their text in a child Text (path `textPath`,
// default "Text") and a placeholder node (path `placeholderPath`, default "Placeholder") while
// empty. Typing arrives through the EventSystem from TextInputEvent (committed text, which is how an
// input method delivers Burmese), TextEditingEvent (text being composed, shown but not part of the
// value) and KeyEvent (Backspace deletes a character, Return ends the edit).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer.h"

namespace engine {

class Text;
class ToggleGroup;

class Selectable : public Behaviour {
  public:
    Selectable() { SetWantsUpdate(false); }
    bool interactable = true;
    /// Its own flag, the fade groups above it, and the behaviour being active and enabled.
    bool IsInteractable() const;
};

class Button : public Selectable, public PointerClickHandler {
  public:
    std::unique_ptr<Component> Clone() const override;
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

class Toggle : public Selectable, public PointerClickHandler {
  public:
    ~Toggle() override;
    std::unique_ptr<Component> Clone() const override;
    void AfterClone(const Component& original, const CloneMap& map) override;

    bool isOn() const { return isOn_; }
    /// Sets the state and raises onValueChanged when it changes. In a group that does not allow
    /// switching off, the one toggle that is on cannot be turned off this way.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Joins `group`; a toggle that is on when it joins turns the group's others off.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }

    Event<bool> onValueChanged;
    std::string groupPath;      ///< layouts: the group's node, looked up from the toggle's ancestors
    std::string checkmarkPath;  ///< a child node shown while on ("" for none)

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowState();
    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Behaviour {
  public:
    ToggleGroup() { SetWantsUpdate(false); }
    ~ToggleGroup() override;
    std::unique_ptr<Component> Clone() const override;

    bool allowSwitchOff = false;
    /// The toggle that is on (the first one, if several), or null.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    /// Turns every toggle off (only when allowSwitchOff).
    void SetAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    /// Raised when the active toggle changes (null: none on).
    Event<Toggle*> onActiveChanged;

    void OnEnable() override { EnsureValidState(); }

  private:
    friend class Toggle;
    void Add(Toggle* t);
    void Remove(Toggle* t);
    void TurnedOn(Toggle* t, bool notify);
    void EnsureValidState();
    std::vector<Toggle*> toggles_;
    Toggle* lastActive_ = nullptr;
};

class Slider : public Selectable, public PointerDownHandler, public BeginDragHandler, public DragHandler {
  public:
    std::unique_ptr<Component> Clone() const override;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;
    std::string fillPath;    ///< a child whose right anchor follows the value ("" for none)
    std::string handlePath;  ///< a child whose horizontal anchors follow the value ("" for none)

    void OnPointerDown(const PointerEventData& e) override { SetFromPointer(e.position); }
    void OnBeginDrag(const PointerEventData& e) override { SetFromPointer(e.position); }
    void OnDrag(const PointerEventData& e) override { SetFromPointer(e.position); }
    void OnEnable() override { ShowValue(); }

  private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 p);
    void ShowValue();
    float value_ = 0;
};

class InputField : public Selectable, public PointerClickHandler {
  public:
    enum class ContentType { Standard, IntegerNumber, Password };

    std::unique_ptr<Component> Clone() const override;

    const std::string& text() const { return text_; }
    /// Sets the text (filtered by content type and limit); raises onValueChanged when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  ///< characters (not bytes); 0: no limit
    std::string textPath = "Text";
    std::string placeholderPath = "Placeholder";

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    /// Takes the keyboard (the platform is asked to start text input).
    void ActivateInputField();
    /// Gives the keyboard back and raises onEndEdit.
    void DeactivateInputField();
    /// The composition the input method is showing (not yet part of text()).
    const std::string& composition() const { return composition_; }
    /// What the field shows: the text (stars for a password) and the composition.
    std::string DisplayText() const;

    // From the EventSystem while focused.
    void OnTextInput(const std::string& text);
    void OnTextEditing(const std::string& text);
    void OnKey(const std::string& key);

    void OnPointerClick(const PointerEventData& e) override;
    void OnEnable() override { ShowText(); }
    void OnDisable() override;

  private:
    friend class EventSystem;
    std::string Filter(const std::string& in) const;
    void Set(std::string text, bool notify);
    void ShowText();
    std::string text_;
    std::string composition_;
    bool focused_ = false;
};

/// The hook through which the platform starts and stops the system's text input (an on-screen
/// keyboard on a phone, the input method on a desktop). True: an input field took the keyboard.
void SetTextInputHook(std::function<void(bool active)> hook);
/// Calls the hook (the EventSystem does when the focused field changes).
void RequestTextInput(bool active);

}  // namespace engine
