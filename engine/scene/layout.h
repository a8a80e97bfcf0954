// Layouts: screens, panels and templates described as JSON node trees (assets/layouts/*.json).
//
// Format. A file holds one node object; a node object has:
//   "name"        required, the node's name (what Find and the automation paths use)
//   "active"      optional bool, default true
//   "rect"        optional: "anchorMin", "anchorMax", "pivot", "pos" (anchoredPosition), "size"
//                 (sizeDelta), "scale" as [x, y] arrays; "rotation" in degrees, clockwise. The
//                 defaults are those of RectTransform (centred anchors and pivot, 100x100).
//                 "stretch": true is short for anchorMin [0,0], anchorMax [1,1], size [0,0].
//   "components"  optional object: one key per component type, its value the component's settings.
//                 The engine's types are listed in engine/ui/ui_layout.h (image, text, button,
//                 toggle, toggleGroup, slider, input, fadeGroup, mask, scroll, vlayout, hlayout,
//                 grid, dimmer, pointer); other modules may register more.
//   "behaviours"  optional array of behaviour type names registered with RegisterBehaviour<T>.
//   "children"    optional array of node objects, in draw order (later ones on top).
// Unknown keys, unknown component types and unknown behaviour names are errors: a typo is
// reported with the file and the JSON pointer of the place, never silently dropped.
//
//   {
//     "name": "UiLogin",
//     "rect": {"stretch": true},
//     "behaviours": ["LoginPanel"],
//     "children": [
//       {"name": "Dimmer", "rect": {"stretch": true}, "components": {"dimmer": {"color": "#000000b0"}}},
//       {"name": "Window", "rect": {"size": [600, 400]},
//        "components": {"image": {"sprite": "Ui/panel"}},
//        "children": [
//          {"name": "btnLogin", "rect": {"pos": [0, 120], "size": [240, 80]},
//           "components": {"image": {"color": "#2e7d32ff"}, "button": {}},
//           "children": [{"name": "Label", "rect": {"stretch": true},
//                         "components": {"text": {"text": "Login", "font": "dejavu", "size": 32,
//                                                 "color": "#ffffffff", "align": "center"}}}]}
//        ]}
//     ]
//   }
//
// Loading:
//   LayoutResult r = LoadLayoutFile("assets/layouts/ui_login.json");
//   if (!r) { std::cerr << r.error.ToString(); return 1; }
//   scene.AddRoot(std::move(r.root));
//   SetLayoutDirectory(dir); Node* row = InstantiateLayout("friend_row", listContent);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace engine {

/// A parsed JSON value, as component readers see it (no JSON library in their headers).
struct LayoutValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<LayoutValue> items;  ///< Array elements, or Object values (parallel to keys)
    std::vector<std::string> keys;   ///< Object keys

    const LayoutValue* Member(std::string_view key) const;
};

struct LayoutError {
    std::string file;     ///< the layout's source name
    std::string pointer;  ///< JSON pointer of the offending place ("/children/0/components/text/size")
    std::string node;     ///< node path inside the layout ("UiLogin/Window")
    std::string message;
    std::string ToString() const;
};

/// The settings of one component, with typed getters that record the first error and the keys
/// read, so that an unknown key can be reported.
class LayoutProps {
  public:
    LayoutProps(const LayoutValue& value, std::string pointer, LayoutError& error);

    bool Has(std::string_view key) const;
    std::string String(std::string_view key, std::string fallback = {});
    float Number(std::string_view key, float fallback = 0);
    int Int(std::string_view key, int fallback = 0);
    bool Bool(std::string_view key, bool fallback = false);
    Vec2 Vector(std::string_view key, Vec2 fallback = {});
    /// An array of exactly `count` numbers; empty when absent (or, with an error, malformed).
    std::vector<float> Numbers(std::string_view key, std::size_t count);
    /// "#rrggbbaa" or "#rrggbb".
    Color ColorValue(std::string_view key, Color fallback = {});
    /// One of `names`; returns its index (fallback when absent or, with an error, unknown).
    int Choice(std::string_view key, std::initializer_list<std::string_view> names, int fallback = 0);
    /// Fails the load with `message` at `key` (or at this component when key is empty).
    void Fail(std::string_view key, std::string message);
    /// Fails when a key was present that no getter asked for. Called after the reader.
    void CheckAllUsed();
    bool ok() const { return error_.message.empty(); }

  private:
    const LayoutValue* Take(std::string_view key, LayoutValue::Type type, const char* typeName);
    const LayoutValue& value_;
    std::string pointer_;
    LayoutError& error_;
    std::vector<std::string> used_;
};

/// Reads one component type's settings and adds the component to `node`.
using LayoutComponentReader = std::function<void(LayoutProps& props, Node& node)>;
void RegisterLayoutComponent(std::string type, LayoutComponentReader reader);
bool IsLayoutComponentRegistered(std::string_view type);

struct LayoutOptions {
    /// False: behaviour names not registered in this program are skipped with a warning (an
    /// engine-only tool checking layouts whose behaviours live in game code).
    bool requireRegisteredBehaviours = true;
};

struct LayoutResult {
    std::unique_ptr<Node> root;
    LayoutError error;
    explicit operator bool() const { return root != nullptr; }
};

LayoutResult ParseLayout(std::string_view json, std::string sourceName, const LayoutOptions& options = {});
LayoutResult LoadLayoutFile(const std::string& filePath, const LayoutOptions& options = {});

/// Where named layouts are read from (assets/layouts).
void SetLayoutDirectory(std::string directory);
const std::string& LayoutDirectory();
/// True for names made only of letters, digits, '_', '-' and inner '/' (no "..", no absolute path).
bool IsValidLayoutName(std::string_view name);
/// The parsed template of a named layout ("friend_row" -> <dir>/friend_row.json), cached.
/// Null, with the error logged, when it does not load.
const Node* LayoutTemplate(std::string_view name);
/// A copy of the named layout as the last child of `parent`.
Node* InstantiateLayout(std::string_view name, Node* parent);
/// A detached copy of the named layout (for Scene::AddRoot).
std::unique_ptr<Node> CloneLayout(std::string_view name);
void ClearLayoutCache();

}  // namespace engine
