/*
 * Reads JSON layouts into Node trees and keeps them as templates to copy. The text is parsed by
 * simdjson, converted to a LayoutValue tree and walked by Builder, which hands each component's
 * settings to its registered reader through a LayoutProps. Builder and its LayoutProps write to
 * one shared LayoutError, where the first message stays and ends the build. Readers and behaviours
 * must be registered before a layout naming them is loaded. LayoutTemplate caches by name, and the
 * instantiate and clone functions work from that cached tree.
 */
#include "engine/scene/layout.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/scene/behaviour.h"

namespace engine {

namespace {

// Function statics are built on first use, so readers can be registered during static
// initialisation.
std::map<std::string, LayoutComponentReader, std::less<>>& Readers() {
    static std::map<std::string, LayoutComponentReader, std::less<>> readers;
    return readers;
}

std::string gLayoutDirectory = "assets/layouts";
// Owns the templates. Pointers from LayoutTemplate stay valid until the cache is cleared, which
// changing the directory also does.
std::map<std::string, std::unique_ptr<Node>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<Node>, std::less<>> cache;
    return cache;
}

// Copies everything out of the simdjson document, so the result outlives the parser. Recurses once
// per nesting level.
LayoutValue Convert(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    LayoutValue v;
    switch (e.type()) {
        case element_type::ARRAY:
            v.type = LayoutValue::Type::Array;
            {
                simdjson::dom::array array;
                if (e.get_array().get(array) == simdjson::SUCCESS)
                    for (simdjson::dom::element child : array) v.items.push_back(Convert(child));
                break;
            }
        case element_type::OBJECT:
            v.type = LayoutValue::Type::Object;
            {
                simdjson::dom::object object;
                if (e.get_object().get(object) == simdjson::SUCCESS)
                    for (auto field : object) {
                        // Keys and values are parallel: keys[i] names items[i]. Both are pushed
                        // together, and file order is kept.
                        v.keys.emplace_back(field.key);
                        v.items.push_back(Convert(field.value));
                    }
                break;
            }
        case element_type::INT64:
            v.type = LayoutValue::Type::Number;
            // All numbers become doubles, so integers beyond 2^53 may lose their low digits.
            v.number = double(int64_t(e));
            break;
        case element_type::UINT64:
            v.type = LayoutValue::Type::Number;
            v.number = double(uint64_t(e));
            break;
        case element_type::DOUBLE:
            v.type = LayoutValue::Type::Number;
            v.number = double(e);
            break;
        case element_type::STRING:
            v.type = LayoutValue::Type::String;
            v.string = std::string(std::string_view(e));
            break;
        case element_type::BOOL:
            v.type = LayoutValue::Type::Bool;
            v.boolean = bool(e);
            break;
        case element_type::NULL_VALUE:
            v.type = LayoutValue::Type::Null;
            break;
    }
    return v;
}

const char* TypeName(LayoutValue::Type t) {
    switch (t) {
        case LayoutValue::Type::Null:
            return "null";
        case LayoutValue::Type::Bool:
            return "a boolean";
        case LayoutValue::Type::Number:
            return "a number";
        case LayoutValue::Type::String:
            return "a string";
        case LayoutValue::Type::Array:
            return "an array";
        case LayoutValue::Type::Object:
            return "an object";
    }
    return "?";
}

// Escapes a key for use in a JSON Pointer, where "/" separates the steps: "a/b~c" becomes
// "a~1b~0c". Going character by character keeps the "~" it writes from being escaped again.
std::string EscapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Leaves out untouched unless the whole string is valid. The length test comes first, so s[0]
// exists, and it limits the value to eight hex digits, which just fit in 32 bits.
bool ParseHexColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        v = v * 16 + uint32_t(d);
    }
    // Six digits carry no alpha, so an opaque one is appended: "#204060" gives 0x204060, then
    // 0x204060ff.
    if (s.size() == 7) v = (v << 8) | 0xff;
    out = Color::Rgba(v);
    return true;
}

/// Builds nodes from a LayoutValue tree, stopping at the first error.
class Builder {
  public:
    // options is held by reference and must outlive the builder; ParseLayout uses the builder only
    // within its own call.
    Builder(std::string file, const LayoutOptions& options) : options_(options) { error_.file = std::move(file); }

    // Builds one node and, recursively, its children. pointer locates the value in the JSON and
    // parentPath the node in the tree; both serve error messages only. On failure it returns null,
    // and the partly built nodes are freed as the unique_ptrs unwind.
    std::unique_ptr<Node> BuildNode(const LayoutValue& v, const std::string& pointer, const std::string& parentPath) {
        if (v.type != LayoutValue::Type::Object) return Fail(pointer, parentPath, "a node must be an object");
        // The name is looked up before the loop because every later message needs the node's path,
        // wherever "name" stands in the object.
        const LayoutValue* name = v.Member("name");
        if (!name || name->type != LayoutValue::Type::String || name->string.empty())
            return Fail(pointer + "/name", parentPath, "a node needs a non-empty \"name\" string");
        std::string path = parentPath.empty() ? name->string : parentPath + "/" + name->string;
        auto node = Node::Create(name->string);
        // Keys are applied in file order, so a component listed before "children" is read while
        // the node has no children yet.
        for (std::size_t i = 0; i < v.keys.size(); ++i) {
            const std::string& key = v.keys[i];
            const LayoutValue& value = v.items[i];
            std::string here = pointer + "/" + EscapePointer(key);
            if (key == "name") continue;
            if (key == "active") {
                if (value.type != LayoutValue::Type::Bool) return Fail(here, path, "\"active\" must be a boolean");
                node->SetActive(value.boolean);
            } else if (key == "rect") {
                if (!ReadRect(value, here, path, *node)) return nullptr;
            } else if (key == "components") {
                if (value.type != LayoutValue::Type::Object)
                    return Fail(here, path, "\"components\" must be an object");
                for (std::size_t c = 0; c < value.keys.size(); ++c) {
                    std::string cp = here + "/" + EscapePointer(value.keys[c]);
                    auto it = Readers().find(value.keys[c]);
                    if (it == Readers().end()) return Fail(cp, path, "unknown component \"" + value.keys[c] + "\"");
                    if (value.items[c].type != LayoutValue::Type::Object)
                        return Fail(cp, path, "the settings of \"" + value.keys[c] + "\" must be an object");
                    // The reader reports problems only through props, which writes into error_.
                    // That is why the message is tested after the call instead of a return value.
                    LayoutProps props(value.items[c], cp, error_);
                    it->second(props, *node);
                    if (props.ok()) props.CheckAllUsed();
                    if (!error_.message.empty()) {
                        // LayoutProps knows the JSON pointer but not the node's path, so the path
                        // is filled in here.
                        error_.node = path;
                        return nullptr;
                    }
                }
            } else if (key == "behaviours") {
                if (value.type != LayoutValue::Type::Array) return Fail(here, path, "\"behaviours\" must be an array");
                for (std::size_t b = 0; b < value.items.size(); ++b) {
                    std::string bp = here + "/" + std::to_string(b);
                    const LayoutValue& bn = value.items[b];
                    if (bn.type != LayoutValue::Type::String) return Fail(bp, path, "a behaviour is named by a string");
                    auto behaviour = CreateBehaviour(bn.string);
                    if (!behaviour) {
                        // Lets a program that lacks the game's behaviours still load the layout:
                        // the entry is dropped with a warning and the rest is built.
                        if (!options_.requireRegisteredBehaviours) {
                            log::Warning(error_.file + ": behaviour \"" + bn.string +
                                         "\" is not registered here; skipped");
                            continue;
                        }
                        return Fail(bp, path, "unknown behaviour \"" + bn.string + "\" (not registered)");
                    }
                    // Behaviours are added in array order, which is also the order they awake in.
                    node->AddComponent(std::move(behaviour));
                }
            } else if (key == "children") {
                if (value.type != LayoutValue::Type::Array) return Fail(here, path, "\"children\" must be an array");
                for (std::size_t c = 0; c < value.items.size(); ++c) {
                    auto child = BuildNode(value.items[c], here + "/" + std::to_string(c), path);
                    // The child has already recorded its error, with its own deeper pointer and
                    // path, so nothing is added here.
                    if (!child) return nullptr;
                    node->AddChild(std::move(child));
                }
            } else {
                return Fail(here, path, "unknown key \"" + key + "\"");
            }
        }
        return node;
    }

    LayoutError error_;

  private:
    // Returns null so that callers can write "return Fail(...)". An earlier message is kept, since
    // the first error is the one nearest the cause.
    std::unique_ptr<Node> Fail(const std::string& pointer, const std::string& node, std::string message) {
        if (error_.message.empty()) {
            error_.pointer = pointer;
            error_.node = node;
            error_.message = std::move(message);
        }
        return nullptr;
    }

    bool ReadRect(const LayoutValue& v, const std::string& pointer, const std::string& path, Node& node) {
        if (v.type != LayoutValue::Type::Object) {
            Fail(pointer, path, "\"rect\" must be an object");
            return false;
        }
        LayoutProps p(v, pointer, error_);
        RectTransform& t = node.transform;
        // "stretch" is applied first, as a preset: its values become the fallbacks below, so
        // explicit keys override it. With "stretch" true and "size" [-20, 0], the anchors span the
        // parent and sizeDelta is {-20, 0}.
        if (p.Bool("stretch", false)) {
            t.anchorMin = {0, 0};
            t.anchorMax = {1, 1};
            t.sizeDelta = {0, 0};
        }
        // Each fallback is the current value, so a key left out changes nothing.
        t.anchorMin = p.Vector("anchorMin", t.anchorMin);
        t.anchorMax = p.Vector("anchorMax", t.anchorMax);
        t.pivot = p.Vector("pivot", t.pivot);
        t.anchoredPosition = p.Vector("pos", t.anchoredPosition);
        t.sizeDelta = p.Vector("size", t.sizeDelta);
        t.scale = p.Vector("scale", t.scale);
        t.rotation = p.Number("rotation", t.rotation);
        if (p.ok()) p.CheckAllUsed();
        if (!error_.message.empty()) {
            error_.node = path;
            return false;
        }
        return true;
    }

    const LayoutOptions& options_;
};

}  // namespace

// Linear search; with duplicate keys the first one wins. The pointer refers into items and is
// valid only while this value is unchanged.
const LayoutValue* LayoutValue::Member(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

// Gives, for example, "login.json at /children/0/name (node Root): a node needs a non-empty "name"
// string". An empty pointer or node is left out.
std::string LayoutError::ToString() const {
    std::string out = file.empty() ? std::string("layout") : file;
    if (!pointer.empty()) out += " at " + pointer;
    if (!node.empty()) out += " (node " + node + ")";
    return out + ": " + message;
}

// --- LayoutProps ---

LayoutProps::LayoutProps(const LayoutValue& value, std::string pointer, LayoutError& error)
    : value_(value), pointer_(std::move(pointer)), error_(error) {}

// Does not mark the key as used: a reader that only tests for a key must still read it, or
// CheckAllUsed rejects it.
bool LayoutProps::Has(std::string_view key) const {
    return value_.Member(key) != nullptr;
}

// The common path of the typed getters. Null means either absent, which is no error, or of the
// wrong type, which is recorded; in both cases the getter returns its fallback and the reader
// carries on.
const LayoutValue* LayoutProps::Take(std::string_view key, LayoutValue::Type type, const char* typeName) {
    // Recorded even when the key is absent or has the wrong type, because this list is what
    // CheckAllUsed accepts as known.
    used_.emplace_back(key);
    const LayoutValue* v = value_.Member(key);
    if (!v) return nullptr;
    if (v->type != type) {
        Fail(key, "\"" + std::string(key) + "\" must be " + typeName + ", not " + TypeName(v->type));
        return nullptr;
    }
    return v;
}

std::string LayoutProps::String(std::string_view key, std::string fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::String, "a string");
    return v ? v->string : fallback;
}

float LayoutProps::Number(std::string_view key, float fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::Number, "a number");
    return v ? float(v->number) : fallback;
}

int LayoutProps::Int(std::string_view key, int fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::Number, "a number");
    if (!v) return fallback;
    // JSON does not separate integers from fractions here: 3.0 passes as 3, while 3.5 fails.
    if (v->number != std::floor(v->number)) {
        Fail(key, "\"" + std::string(key) + "\" must be a whole number");
        return fallback;
    }
    return int(v->number);
}

bool LayoutProps::Bool(std::string_view key, bool fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::Bool, "a boolean");
    return v ? v->boolean : fallback;
}

Vec2 LayoutProps::Vector(std::string_view key, Vec2 fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::Array, "an array [x, y]");
    if (!v) return fallback;
    if (v->items.size() != 2 || v->items[0].type != LayoutValue::Type::Number ||
        v->items[1].type != LayoutValue::Type::Number) {
        Fail(key, "\"" + std::string(key) + "\" must be an array of two numbers [x, y]");
        return fallback;
    }
    return {float(v->items[0].number), float(v->items[1].number)};
}

// Returns exactly count numbers or an empty vector. Absent and malformed both give empty, but only
// malformed records an error.
std::vector<float> LayoutProps::Numbers(std::string_view key, std::size_t count) {
    const LayoutValue* v = Take(key, LayoutValue::Type::Array, "an array of numbers");
    if (!v) return {};
    std::vector<float> out;
    for (auto& item : v->items) {
        if (item.type != LayoutValue::Type::Number) break;
        out.push_back(float(item.number));
    }
    // Both sizes are needed. With count 3, [1, "a", 3] stops with one number collected, while [1,
    // 2, 3, "x"] collects three but has four items.
    if (out.size() != count || v->items.size() != count) {
        Fail(key, "\"" + std::string(key) + "\" must be an array of " + std::to_string(count) + " numbers");
        return {};
    }
    return out;
}

Color LayoutProps::ColorValue(std::string_view key, Color fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::String, "a colour string \"#rrggbbaa\"");
    if (!v) return fallback;
    Color c;
    if (!ParseHexColor(v->string, c)) {
        Fail(key, "\"" + std::string(key) + "\" must be \"#rrggbb\" or \"#rrggbbaa\", not \"" + v->string + "\"");
        return fallback;
    }
    return c;
}

// Returns the position of the string in names, so the order of names must match the values the
// caller gives those numbers. With {"left", "right"}, "right" gives 1.
int LayoutProps::Choice(std::string_view key, std::initializer_list<std::string_view> names, int fallback) {
    const LayoutValue* v = Take(key, LayoutValue::Type::String, "a string");
    if (!v) return fallback;
    int i = 0;
    std::string list;
    for (auto n : names) {
        if (n == v->string) return i;
        // Collects the names passed over; if none matches, the list is complete and goes into the
        // message.
        list += (i ? ", " : "") + std::string(n);
        ++i;
    }
    Fail(key, "\"" + std::string(key) + "\" must be one of " + list + ", not \"" + v->string + "\"");
    return fallback;
}

// Keeps the first error only. An empty key points at the settings object itself instead of one of
// its members.
void LayoutProps::Fail(std::string_view key, std::string message) {
    if (!error_.message.empty()) return;
    error_.pointer = key.empty() ? pointer_ : pointer_ + "/" + EscapePointer(key);
    error_.message = std::move(message);
}

// Catches misspelt keys. Call it after the reader has asked for everything it supports: a key it
// skips on some branch is reported as unknown when a layout sets it.
void LayoutProps::CheckAllUsed() {
    for (const std::string& k : value_.keys)
        if (std::find(used_.begin(), used_.end(), k) == used_.end()) {
            Fail(k, "unknown key \"" + k + "\"");
            return;
        }
}

// --- Registry and loading ---

void RegisterLayoutComponent(std::string type, LayoutComponentReader reader) {
    // Registering a type again replaces its reader.
    Readers()[std::move(type)] = std::move(reader);
}

bool IsLayoutComponentRegistered(std::string_view type) {
    return Readers().count(type) != 0;
}

// Gives either a root or an error. sourceName is used in messages and is stored on the root as its
// layout source.
LayoutResult ParseLayout(std::string_view json, std::string sourceName, const LayoutOptions& options) {
    LayoutResult result;
    simdjson::dom::parser parser;
    // simdjson reads in blocks that may run past the end of the text, so it needs this padded
    // copy.
    simdjson::padded_string padded(json);
    simdjson::dom::element doc;
    if (auto err = parser.parse(padded).get(doc); err) {
        result.error.file = std::move(sourceName);
        result.error.message = std::string("does not parse as JSON: ") + simdjson::error_message(err);
        return result;
    }
    Builder builder(sourceName, options);
    // The root has an empty pointer and no parent path, so its own name starts every path.
    result.root = builder.BuildNode(Convert(doc), "", "");
    if (!result.root) {
        result.error = builder.error_;
        return result;
    }
    result.root->SetLayoutSource(std::move(sourceName));
    return result;
}

LayoutResult LoadLayoutFile(const std::string& filePath, const LayoutOptions& options) {
    std::ifstream in(filePath, std::ios::binary);
    // Keeps the part after the last slash: "assets/layouts/login.json" becomes "login.json". With
    // no slash, npos + 1 wraps to 0 and the whole string is kept.
    std::string name = filePath.substr(filePath.find_last_of('/') + 1);
    if (!in) {
        LayoutResult r;
        r.error.file = name;
        r.error.message = "cannot be read (" + filePath + ")";
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseLayout(ss.str(), name, options);
}

void SetLayoutDirectory(std::string directory) {
    gLayoutDirectory = std::move(directory);
    // Cached templates came from the old directory, and the same name may mean another file in the
    // new one.
    ClearLayoutCache();
}

const std::string& LayoutDirectory() {
    return gLayoutDirectory;
}

// Accepts parts of letters, digits, "_" and "-" joined by single slashes. Dots are refused, so a
// name has no extension and cannot climb out with "..".
bool IsValidLayoutName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is checked like the others. In "hud/main"
    // the parts end at 3 and 8; in "a//b" the second part is empty and the name is refused.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            std::string_view part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The template stays owned by the cache; callers copy it and must not keep the pointer across
// ClearLayoutCache.
const Node* LayoutTemplate(std::string_view name) {
    auto& cache = Cache();
    // The lookup can come before the name check because only names that passed it are ever stored.
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    if (!IsValidLayoutName(name)) {
        log::Error("Layout name \"" + std::string(name) + "\" is not valid (letters, digits, _ - /)");
        return nullptr;
    }
    LayoutResult r = LoadLayoutFile(gLayoutDirectory + "/" + std::string(name) + ".json");
    // Failures are not cached, so each later request reads the file again and logs again.
    if (!r) {
        log::Error(r.error.ToString());
        return nullptr;
    }
    // Taken before the move empties r.root. The node itself does not move, so the pointer stays
    // good.
    const Node* raw = r.root.get();
    cache.emplace(std::string(name), std::move(r.root));
    return raw;
}

// Returns null when the template cannot be loaded; LayoutTemplate has logged the reason.
Node* InstantiateLayout(std::string_view name, Node* parent) {
    const Node* t = LayoutTemplate(name);
    return t ? Instantiate(*t, parent) : nullptr;
}

std::unique_ptr<Node> CloneLayout(std::string_view name) {
    const Node* t = LayoutTemplate(name);
    return t ? CloneTree(*t) : nullptr;
}

// Destroys the templates; the next request for a name reads its file anew.
void ClearLayoutCache() {
    Cache().clear();
}

}  // namespace engine
