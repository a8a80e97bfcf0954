/*
 * Maps screen values to names and back, joining the shell's fixed names with those the table
 * registry supplies.
 */
#include "core/screens.h"

#include <algorithm>

#include "core/table_registry.h"

namespace game {

namespace {
constexpr const char* kShellNames[kShellScreenCount] = {"UiCover", "UiLogin", "UiRegister", "UiLobby"};
}  // namespace

std::string UiTypeName(int value) {
    if (value >= 0 && value < kShellScreenCount) return kShellNames[value];
    const TableModule* table = TableForScreen(UiType(value));
    return table ? table->screenName : "";
}

std::optional<UiType> UiTypeFromName(std::string_view name) {
    // UiTypeName gives "" for an unknown value, so an empty name must not be searched for.
    if (name.empty()) return std::nullopt;
    for (UiType t : ScreenValues())
        if (UiTypeName(t) == name) return t;
    return std::nullopt;
}

std::vector<UiType> ScreenValues() {
    std::vector<UiType> values;
    for (int i = 0; i < kShellScreenCount; ++i) values.push_back(UiType(i));
    std::vector<UiType> tables;
    for (const TableModule& m : TableModules()) tables.push_back(m.screen);
    // Sorting makes the result follow the screen values, whatever order the registry lists its
    // modules in.
    std::sort(tables.begin(), tables.end());
    values.insert(values.end(), tables.begin(), tables.end());
    return values;
}

}  // namespace game
