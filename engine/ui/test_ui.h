// Test helpers for the UI: a runtime on the virtual clock with one empty scene, and builders for
// nodes placed by their top-left corner in screen units.
#pragma once

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"

namespace engine::testing {

struct UiWorld {
    UiWorld() { SetDesignSize({720, 1280}); }
    Runtime runtime{RuntimeOptions{.virtualClock = true}};
    Scene* scene = runtime.Scenes().CreateScene("Test");
    Node* root = MakeRoot();

    Node* MakeRoot() {
        Node* r = scene->CreateRoot("Canvas");
        r->transform.anchorMin = {0, 0};
        r->transform.anchorMax = {1, 1};
        r->transform.sizeDelta = {0, 0};
        return r;
    }
    /// A child of `parent` with its top-left corner at `topLeft` of the parent and `size`.
    static Node* Box(Node* parent, const std::string& name, Rect r) {
        Node* n = parent->AddChild(name);
        n->transform.anchorMin = n->transform.anchorMax = {0, 0};
        n->transform.pivot = {0, 0};
        n->transform.anchoredPosition = {r.x, r.y};
        n->transform.sizeDelta = {r.w, r.h};
        return n;
    }
    static Button* MakeButton(Node* parent, const std::string& name, Rect r) {
        Node* n = Box(parent, name, r);
        n->AddComponent<Image>();
        return n->AddComponent<Button>();
    }
    void Press(Vec2 p) { runtime.Dispatch(PointerEvent{PointerEvent::Kind::Down, p}); }
    void MoveTo(Vec2 p) { runtime.Dispatch(PointerEvent{PointerEvent::Kind::Move, p}); }
    void Release(Vec2 p) { runtime.Dispatch(PointerEvent{PointerEvent::Kind::Up, p}); }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    void Type(const std::string& text) { runtime.Dispatch(TextInputEvent{text}); }
    void Key(const std::string& key) { runtime.Dispatch(KeyEvent{key}); }
};

}  // namespace engine::testing
