/*
 * Resolves a node reference to exactly one node and writes nodes, scenes or everything loaded as
 * nested JSON objects. WriteTree chooses the starting point, and WriteScenes, WriteScene and
 * WriteNode each write one level and call the next for its children. All levels share the same
 * leading fields, so a reader can walk the result as one tree. Lookups that fail return null or
 * false and put the reason in `error`; on success `error` is left as it was.
 */
#include "engine/automation/node_query.h"

#include <cstdio>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace engine::automation {

namespace {

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

void WriteVec(JsonWriter& out, std::string_view key, Vec2 v) {
    out.Key(key).BeginArray().Float(v.x).Float(v.y).EndArray();
}

std::string ColorText(Color c) {
    // Exactly "#", eight hex digits and the terminating zero, for channels of 8 bits.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

// Writes into an object the caller has already opened and leaves it open for more fields.
void WriteNodeShape(JsonWriter& out, std::string_view name, std::string_view path, bool active, bool activeSelf) {
    out.Key("name").String(name).Key("path").String(path);
    out.Key("active").Bool(active).Key("activeSelf").Bool(activeSelf);
}

}  // namespace

Node* FindNode(const SceneManager& scenes, const NodeRef& ref, std::string& error) {
    // A path takes precedence: name and index are not looked at when it is given.
    if (!ref.path.empty()) {
        Node* n = scenes.FindByPath(ref.path);
        if (!n) error = "no node at path " + Quoted(ref.path);
        return n;
    }
    if (ref.name.empty()) {
        error = "no node named: give \"path\" or \"name\"";
        return nullptr;
    }
    std::vector<Node*> all = scenes.FindAllByName(ref.name);
    if (all.empty()) {
        error = "no node named " + Quoted(ref.name);
        return nullptr;
    }
    std::vector<Node*> shown;
    for (Node* n : all)
        if (n->activeInHierarchy()) shown.push_back(n);
    // Hidden nodes count only when nothing is shown. With one shown and two hidden "Label" nodes
    // there is a single candidate, so index 1 is out of range although three nodes have the name.
    const std::vector<Node*>& candidates = shown.empty() ? all : shown;
    if (ref.index) {
        // A negative index turns into a huge unsigned value here and fails the same bound check.
        if (std::size_t(*ref.index) < candidates.size()) return candidates[std::size_t(*ref.index)];
        error = "index " + std::to_string(*ref.index) + " is out of range: " + std::to_string(candidates.size()) +
                (shown.empty() ? " hidden" : " shown") + " nodes are named " + Quoted(ref.name);
        return nullptr;
    }
    if (candidates.size() == 1) return candidates.front();
    error = std::to_string(candidates.size()) + (shown.empty() ? " hidden" : " shown") + " nodes are named " +
            Quoted(ref.name) + " (";
    // Lists the candidates in the order that `index` counts them, so a caller can pick from the
    // message. Siblings of the same name have equal paths, and only the index tells them apart.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i) error += ", ";
        error += Quoted(candidates[i]->Path());
    }
    error += "): give \"index\" or use \"path\"";
    return nullptr;
}

// Leaves `text` unchanged when it returns false. The field is asked first, so its value wins on a
// node that has both components.
bool NodeText(const Node& node, std::string& text) {
    if (auto* field = node.GetComponent<InputField>()) {
        text = field->text();
        return true;
    }
    if (auto* t = node.GetComponent<Text>()) {
        text = t->text();
        return true;
    }
    return false;
}

void WriteNode(JsonWriter& out, const Node& node) {
    out.BeginObject();
    WriteNodeShape(out, node.name(), node.Path(), node.activeInHierarchy(), node.activeSelf());

    std::string text;
    if (NodeText(node, text)) out.Key("text").String(text);
    auto* image = node.GetComponent<Image>();
    if (image) {
        if (!image->spritePath().empty())
            out.Key("sprite").String(image->spritePath());
        else if (SpritePtr s = image->sprite())
            out.Key("sprite").String(s->name);
    }
    // One graphic supplies both colour and alpha. The image wins over the text, and a fade group
    // further down replaces the alpha but not the colour.
    const Graphic* graphic = image;
    if (!graphic) graphic = node.GetComponent<Text>();
    if (graphic) out.Key("color").String(ColorText(graphic->color()));
    if (auto* group = node.GetComponent<FadeGroup>())
        out.Key("alpha").Float(group->alpha());
    else if (graphic)
        out.Key("alpha").Float(graphic->alpha());
    // The control's own flag and the fade groups above it; whether it is shown is "active".
    if (auto* s = node.GetComponent<Selectable>())
        out.Key("interactable").Bool(s->interactable && GroupsAllowInteraction(&node));
    if (auto* t = node.GetComponent<Toggle>()) out.Key("isOn").Bool(t->isOn());
    if (image && image->filled) out.Key("fill").Float(image->fillAmount());
    WriteVec(out, "pos", node.WorldPosition());
    const Rect r = node.LocalRect();
    // The middle of the local box is taken through the world transform, so pivot and scale are
    // accounted for. A 200x80 box with its pivot in the top left corner at (360, 540) has its
    // centre at (460, 580).
    WriteVec(out, "center", node.World().Apply({r.x + r.w / 2, r.y + r.h / 2}));
    WriteVec(out, "size", node.Size());
    WriteVec(out, "scale", node.transform.scale);

    // Children marked for destruction can still be in the list and are left out, along with
    // everything below them.
    out.Key("children").BeginArray();
    for (auto& child : node.children())
        if (!child->IsDestroying()) WriteNode(out, *child);
    out.EndArray();
    out.EndObject();
}

namespace {

// Gives a scene the shape of a node. Its path is just its name, which is what the paths of its
// nodes start with; "active" tells whether it is loaded and "activeSelf" is fixed to true.
void WriteScene(JsonWriter& out, const Scene& scene) {
    out.BeginObject();
    WriteNodeShape(out, scene.name(), scene.name(), scene.isLoaded(), true);
    out.Key("children").BeginArray();
    for (auto& root : scene.roots())
        if (!root->IsDestroying()) WriteNode(out, *root);
    out.EndArray();
    out.EndObject();
}

}  // namespace

void WriteScenes(JsonWriter& out, const SceneManager& scenes) {
    out.BeginObject();
    WriteNodeShape(out, "", "", true, true);
    out.Key("children").BeginArray();
    for (Scene* s : scenes.LoadedScenes()) WriteScene(out, *s);
    out.EndArray();
    out.EndObject();
}

bool WriteTree(JsonWriter& out, const SceneManager& scenes, const std::string& path, std::string& error) {
    if (path.empty()) {
        WriteScenes(out, scenes);
        return true;
    }
    // A path without a slash may be a scene's name, so the loaded scenes are tried before the node
    // lookup. This must come first because a scene is not a Node and FindNode cannot return it.
    if (path.find('/') == std::string::npos)
        for (Scene* s : scenes.LoadedScenes())
            if (s->name() == path) {
                WriteScene(out, *s);
                return true;
            }
    Node* n = scenes.FindByPath(path);
    if (!n) {
        error = "no scene or node at path " + Quoted(path);
        return false;
    }
    WriteNode(out, *n);
    return true;
}

}  // namespace engine::automation
