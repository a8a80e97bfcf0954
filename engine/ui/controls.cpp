/*
 * Implements the behaviour of clickable, draggable and typed-in controls on top of scene nodes.
 * Public setters and input events lead to a private Set, which drops values that change nothing,
 * stores the new one, updates the child nodes that show it and raises the event last, so listeners
 * see the finished state. Toggles and their group hold plain pointers to each other, and both
 * destructors cut these links. An input field leaves the choice of who has the keyboard to the
 * EventSystem.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/base/utf8.h"
#include "engine/platform/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a hook can be set even while other globals are
// still being initialised.
std::function<void(bool)>& TextInputHook() {
    static std::function<void(bool)> hook;
    return hook;
}

// Copies the settings of a control; listeners stay with the original (they capture its owner).
template <class T>
std::unique_ptr<T> CopySettings(const T& from) {
    auto c = std::make_unique<T>();
    c->interactable = from.interactable;
    return c;
}
}  // namespace

void SetTextInputHook(std::function<void(bool)> hook) {
    TextInputHook() = std::move(hook);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(node());
}

// --- Button ---

std::unique_ptr<Component> Button::Clone() const {
    return CopySettings(*this);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

// --- Toggle ---

Toggle::~Toggle() {
    // The group keeps plain pointers, so a toggle has to leave the list before it is gone.
    if (group_) group_->Remove(this);
}

std::unique_ptr<Component> Toggle::Clone() const {
    auto c = CopySettings(*this);
    c->isOn_ = isOn_;
    c->groupPath = groupPath;
    c->checkmarkPath = checkmarkPath;
    return c;
}

// Clone leaves the copy without a group, because the group's own copy can be looked up only here,
// through the map. A copy that is on and joins a shared group turns the others off, the original
// included, without raising their onValueChanged.
void Toggle::AfterClone(const Component& original, const CloneMap& map) {
    auto& o = static_cast<const Toggle&>(original);
    if (o.group_) {
        // A group inside the copied tree becomes the copy's group; one outside stays shared.
        ToggleGroup* g = map.CopyOf(o.group_);
        SetGroup(g ? g : o.group_);
    }
}

void Toggle::Awake() {
    // A group already set in code wins over the path.
    if (!group_ && !groupPath.empty()) {
        for (Node* a = node()->parent(); a && !group_; a = a->parent()) {
            // Goes up from the parent, trying each ancestor's own name first and then the path
            // below it, so the nearest match wins. A matching node without a ToggleGroup does not
            // end the search.
            Node* n = a->name() == groupPath ? a : a->Find(groupPath);
            if (n)
                if (auto* g = n->GetComponent<ToggleGroup>()) SetGroup(g);
        }
        if (!group_)
            log::Error("Toggle on \"" + node()->Path() + "\": no ToggleGroup at \"" + groupPath + "\" (layout " +
                       node()->LayoutSource() + ")");
    }
}

void Toggle::OnEnable() {
    ShowState();
    if (group_) group_->EnsureValidState();
}

void Toggle::OnDisable() {}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Remove(this);
    group_ = group;
    if (group_) {
        group_->Add(this);
        // Has to come before EnsureValidState, which keeps the first toggle that is on. With A on
        // in the group and B joining on, B would otherwise be switched off again.
        if (isOn_) group_->TurnedOn(this, false);
        group_->EnsureValidState();
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    if (!on && group_ && !group_->allowSwitchOff && group_->ActiveToggle() == this) {
        // Turning off the only one that is on would leave the group empty.
        bool another = std::any_of(group_->toggles_.begin(), group_->toggles_.end(),
                                   [this](Toggle* t) { return t != this && t->isOn_; });
        if (!another) return;
    }
    // Stored before the group is told and before any event. The order is then: the others report
    // false, this toggle reports true, and the group reports its new active toggle once.
    isOn_ = on;
    ShowState();
    if (on && group_) group_->TurnedOn(this, notify);
    if (notify) onValueChanged.Invoke(on);
    if (group_ && group_->ActiveToggle() != group_->lastActive_) {
        // Updated even without notify, so a silent change is not reported later by an unrelated
        // one.
        group_->lastActive_ = group_->ActiveToggle();
        if (notify) group_->onActiveChanged.Invoke(group_->lastActive_);
    }
}

void Toggle::ShowState() {
    if (checkmarkPath.empty() || !node()) return;
    if (Node* mark = node()->Find(checkmarkPath)) mark->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

// --- ToggleGroup ---

ToggleGroup::~ToggleGroup() {
    // Without this, a toggle that outlives the group would call Remove on a destroyed object.
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

std::unique_ptr<Component> ToggleGroup::Clone() const {
    auto c = std::make_unique<ToggleGroup>();
    c->allowSwitchOff = allowSwitchOff;
    return c;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn_) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    if (!allowSwitchOff) {
        log::Warning("ToggleGroup::SetAllTogglesOff: the group does not allow switching off");
        return;
    }
    // Works on a copy of the list, since listeners may add or remove toggles during the loop.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) t->SetIsOn(false);
}

void ToggleGroup::Add(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Remove(Toggle* t) {
    std::erase(toggles_, t);
    // The toggle is already out of the list, so ActiveToggle cannot return it. No event is raised
    // for this change.
    if (lastActive_ == t) lastActive_ = ActiveToggle();
}

void ToggleGroup::TurnedOn(Toggle* on, bool notify) {
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t != on && t->isOn_) {
            // Written directly and not through Set, which would raise onActiveChanged for each
            // toggle switched off along the way.
            t->isOn_ = false;
            t->ShowState();
            if (notify) t->onValueChanged.Invoke(false);
        }
}

void ToggleGroup::EnsureValidState() {
    if (toggles_.empty()) return;
    Toggle* active = ActiveToggle();
    if (!active && !allowSwitchOff) {
        active = toggles_.front();
        // Goes through Set with notify, so listeners hear of a toggle that was switched on by the
        // group's rule.
        active->Set(true, true);
    }
    // Several on (set up that way): the first keeps it.
    if (active) TurnedOn(active, true);
    lastActive_ = ActiveToggle();
}

// --- Slider ---

std::unique_ptr<Component> Slider::Clone() const {
    auto c = CopySettings(*this);
    c->minValue = minValue;
    c->maxValue = maxValue;
    c->wholeNumbers = wholeNumbers;
    c->value_ = value_;
    c->fillPath = fillPath;
    c->handlePath = handlePath;
    return c;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty or reversed range gives 0, which also avoids a division by zero.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::Set(float v, bool notify) {
    // std::clamp requires its lower bound not to exceed the upper, so reversed limits are put in
    // order first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after rounding: with whole numbers, dragging from 3.2 to 3.4 stays at 3 and raises
    // nothing.
    if (v == value_) return;
    value_ = v;
    ShowValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(Vec2 p) {
    if (!IsInteractable()) return;
    Vec2 local = node()->World().Inverse(p);
    Rect r = node()->LocalRect();
    // The fraction of the width from the left edge, held to 0..1 when a drag leaves the slider.
    // With r.x = -100, r.w = 200 and local.x = 50 it is 0.75, which a range of 0 to 10 turns into
    // 7.5. A slider without width gives minValue.
    float t = r.w > 0 ? std::clamp((local.x - r.x) / r.w, 0.f, 1.f) : 0.f;
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::ShowValue() {
    if (!node()) return;
    float t = normalizedValue();
    if (!fillPath.empty())
        if (Node* fill = node()->Find(fillPath)) fill->transform.anchorMax.x = t;
    if (!handlePath.empty())
        if (Node* handle = node()->Find(handlePath)) handle->transform.anchorMin.x = handle->transform.anchorMax.x = t;
}

// --- InputField ---

std::unique_ptr<Component> InputField::Clone() const {
    auto c = CopySettings(*this);
    c->contentType = contentType;
    c->characterLimit = characterLimit;
    c->textPath = textPath;
    c->placeholderPath = placeholderPath;
    // Focus and a composition in progress belong to the original and are not copied.
    c->text_ = text_;
    return c;
}

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    if (contentType == ContentType::IntegerNumber) {
        for (char c : in)
            if (c >= '0' && c <= '9') out += c;
    } else {
        for (char c : in)
            if (c != '\n' && c != '\r') out += c;  // single-line fields
    }
    // The limit applies to what the filter kept, and the cut falls between characters: with a
    // limit of 6, "12 34 567" in a number field becomes "123456".
    if (characterLimit > 0 && utf8::CodePoints(out) > std::size_t(characterLimit))
        out.resize(utf8::PrefixBytes(out, std::size_t(characterLimit)));
    return out;
}

void InputField::SetText(std::string text) {
    Set(std::move(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
    Set(std::move(text), false);
}

void InputField::Set(std::string text, bool notify) {
    std::string filtered = Filter(text);
    if (filtered == text_) {
        // Redraws although the value is the same: OnTextInput may just have cleared a composition
        // that is still on screen, for instance when the typed character was refused.
        ShowText();
        return;
    }
    text_ = std::move(filtered);
    ShowText();
    if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
    std::string shown = contentType == ContentType::Password ? std::string(utf8::CodePoints(text_), '*') : text_;
    return shown + composition_;
}

void InputField::ShowText() {
    if (!node()) return;
    if (Node* t = node()->Find(textPath))
        if (auto* label = t->GetComponent<Text>()) label->SetText(DisplayText());
    // Also hidden while composing, when text_ may still be empty but something is already shown.
    if (Node* p = node()->Find(placeholderPath)) p->SetActive(text_.empty() && composition_.empty());
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // focused_ is not set here; the EventSystem, a friend of this class, manages the focus.
    if (EventSystem* es = EventSystem::Current()) es->SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Clears the focus only if this field holds it, so that it cannot take the keyboard from
    // another field.
    if (EventSystem* es = EventSystem::Current(); es && es->focused() == this)
        es->SetFocus(nullptr);
    else
        focused_ = false;
}

void InputField::OnTextInput(const std::string& text) {
    // Cleared before Set, which redraws the text together with the composition.
    composition_.clear();
    Set(text_ + text, true);  // the filter drops what the content type or the limit refuses
}

void InputField::OnTextEditing(const std::string& text) {
    composition_ = text;
    ShowText();
}

void InputField::OnKey(const std::string& key) {
    if (key == "Backspace") {
        if (!composition_.empty()) return;  // the input method edits its own composition
        if (text_.empty()) return;
        // Cuts at the start of the last character. In "aé", 3 bytes long, byte 2 lies inside the
        // é, so the boundary is 1 and "a" remains. The check for empty text above keeps size() - 1
        // from wrapping around.
        Set(text_.substr(0, utf8::BoundaryAtOrBefore(text_, text_.size() - 1)), true);
    } else if (key == "Return") {
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    // A disabled field must not go on holding the keyboard.
    DeactivateInputField();
}

void RequestTextInput(bool active) {
    // Does nothing until a hook is set; calling an empty std::function would throw.
    if (auto& hook = TextInputHook()) hook(active);
}

}  // namespace engine
