/*
 * Keeps the table modules in one process-wide list and answers each lookup by scanning it in
 * registration order, so the first match wins. Registration settles the screen value, checks for
 * clashes and only then appends. A second list remembers the names already installed, which lets
 * installation be repeated after more modules arrive. Pointers handed out point into the list: use
 * them before the next registration or clear.
 */
#include "core/table_registry.h"

#include <algorithm>
#include <cstdlib>

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/scene/layout.h"

namespace game {

namespace {
std::vector<TableModule>& Modules() {
    static std::vector<TableModule> modules;
    return modules;
}
std::vector<std::string>& Installed() {
    static std::vector<std::string> names;
    return names;
}
[[noreturn]] void Refuse(const std::string& why) {
    engine::log::Error("Table registry: " + why);
    std::abort();
}
}  // namespace

void RegisterTableModule(TableModule module) {
    if (module.name.empty() || module.screenName.empty() || (module.rooms.empty() && !module.servesRoom))
        Refuse("a table module needs a name, a screen name and its room types");
    if (module.screen == kNextFreeScreen) {
        // Gaps are not filled: a module registered with screen 12 makes the next free one 13.
        int next = int(UiType::UiBuGyi) + 1;  // the game's own tables keep theirs, whether built or not
        for (const TableModule& m : Modules()) next = std::max(next, int(m.screen) + 1);
        module.screen = UiType(next);
    }
    // Runs after the free value is settled, because kNextFreeScreen is -1 and would be refused
    // here.
    if (int(module.screen) < kShellScreenCount)
        Refuse("table module " + module.name + " claims the shell's screen " + UiTypeName(module.screen));
    for (const TableModule& m : Modules()) {
        if (m.name == module.name) Refuse("table module " + module.name + " registered twice");
        if (m.screen == module.screen || m.screenName == module.screenName)
            Refuse("tables " + m.name + " and " + module.name + " both claim " + m.screenName);
    }
    // The lambda owns a copy of the room list, since `module` itself is moved away below.
    if (!module.servesRoom)
        module.servesRoom = [rooms = module.rooms](std::string_view roomType) {
            return std::find(rooms.begin(), rooms.end(), roomType) != rooms.end();
        };
    Modules().push_back(std::move(module));
}

void ClearTableModules() {
    Modules().clear();
    // Forgotten too, so a module registered again under an old name gets its install run.
    Installed().clear();
}

const std::vector<TableModule>& TableModules() {
    return Modules();
}

const TableModule* TableForRoom(std::string_view roomType) {
    for (const TableModule& m : Modules())
        if (m.servesRoom(roomType)) return &m;
    return nullptr;
}

const TableModule* TableForScreen(UiType screen) {
    for (const TableModule& m : Modules())
        if (m.screen == screen) return &m;
    return nullptr;
}

const TableModule* TableNamed(std::string_view name) {
    for (const TableModule& m : Modules())
        if (m.name == name) return &m;
    return nullptr;
}

void InstallTableModules() {
    for (const TableModule& m : Modules()) {
        bool done = false;
        for (const std::string& n : Installed()) done = done || n == m.name;
        if (done) continue;
        // Noted before the call, so a nested InstallTableModules() skips this module. An install
        // function must not register modules, as that could move the list under this loop.
        Installed().push_back(m.name);
        if (m.install) m.install();
    }
}

std::string TableLayoutFile(const std::string& layout) {
    // An absolute `layout` replaces the directory when joined; ".json" is appended either way.
    return (std::filesystem::path(engine::LayoutDirectory()) / (layout + ".json")).string();
}

}  // namespace game
