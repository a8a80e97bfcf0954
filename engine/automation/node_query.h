// Finding nodes the way automation commands name them, and describing nodes in answers.
//
//   std::string why;
//   Node* n = FindNode(scenes, {.name = "btnLogin"}, why);   // null, with `why`, when not exactly one
//   JsonWriter out;
//   WriteNode(out, *n);                                     // {"name":..,"path":..,"children":[...]}
//
// Addressing:
//   - `path`: names from a scene root joined by "/", the scene's name first
//     ("MainGame/UiLogin/btnLogin"); a scene's name alone names the scene (only `tree` accepts it).
//   - `name`: the node of that name in the loaded scenes. Where several have it, the one shown
//     (active in the hierarchy); several shown ones are an error unless `index` picks one of them
//     (in tree order). When none of several is shown, `index` picks among all of them.
//
// A node in an answer: {"name","path","active","activeSelf","children":[...]} plus, where the node
// has them: "text" (an input field's value, else its text), "sprite", "color" ("#rrggbbaa"),
// "alpha" (a fade group's, else its image's or text's), "interactable", "isOn", "fill" (a partly
// filled image), and always "pos" (the pivot's screen position), "center" (the screen position of
// its box's centre, where a click lands), "size" (design units) and "scale", as [x, y].
#pragma once

#include <string>

#include "engine/automation/command.h"
#include "engine/base/json_writer.h"
#include "engine/scene/scene.h"

namespace engine::automation {

/// The node `ref` names, or null with `error` saying why (none, several, bad index).
Node* FindNode(const SceneManager& scenes, const NodeRef& ref, std::string& error);

/// The node as an answer object, with its whole subtree (inactive nodes included).
void WriteNode(JsonWriter& out, const Node& node);
/// Every loaded scene as one tree: a root named "" whose children are the scenes, each an object
/// of the node shape named after the scene, whose children are its root nodes.
void WriteScenes(JsonWriter& out, const SceneManager& scenes);
/// The tree `tree` answers: every scene for an empty path, a scene by its name, else a node.
/// False, with `error`, when the path names nothing.
bool WriteTree(JsonWriter& out, const SceneManager& scenes, const std::string& path, std::string& error);

/// The text a node shows: an input field's value, else its text component's; false when it has
/// neither.
bool NodeText(const Node& node, std::string& text);

}  // namespace engine::automation
