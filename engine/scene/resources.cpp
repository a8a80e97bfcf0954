/*
 * Keeps values of any type in one process-wide map keyed by path, which the static methods fill,
 * query, list by prefix and empty.
 */
#include "engine/scene/resources.h"

#include <map>

#include "engine/platform/log.h"

namespace engine {

namespace {
// Built on first use, so callers don't depend on static initialisation order. The transparent
// comparator lets lookups take a string_view without building a string.
std::map<std::string, std::any, std::less<>>& Store() {
    static std::map<std::string, std::any, std::less<>> store;
    return store;
}
}  // namespace

void Resources::Set(std::string path, std::any value) {
    Store()[std::move(path)] = std::move(value);
}

const std::any* Resources::Get(std::string_view path) {
    auto& s = Store();
    auto it = s.find(path);
    return it == s.end() ? nullptr : &it->second;
}

void Resources::Missing(std::string_view path, bool wrongType) {
    log::Warning(std::string(wrongType ? "Resource of another type at \"" : "No resource at \"") + std::string(path) +
                 "\"");
}

std::vector<std::string> Resources::Paths(std::string_view prefix) {
    std::vector<std::string> out;
    auto& s = Store();
    // Keys are sorted, so those sharing a prefix are adjacent and the walk stops at the first
    // mismatch; an empty prefix lists every path.
    for (auto it = s.lower_bound(prefix); it != s.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->first);
    return out;
}

void Resources::Unregister(std::string_view path) {
    auto& s = Store();
    auto it = s.find(path);
    if (it != s.end()) s.erase(it);
}

void Resources::Clear() {
    Store().clear();
}

}  // namespace engine
