/*
 * Keeps two process-wide lists: the registered modules and the names of those already installed.
 * Registration checks a new module against the earlier ones, lookup asks each in registration
 * order, and installing skips the names it has recorded.
 */
#include "core/table_registry.h"

#include <cstdlib>

#include "engine/platform/log.h"

namespace game {

namespace {
// Built on first use, so a registration made during static initialisation already finds a list.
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
    if (module.name.empty() || !module.servesRoom) Refuse("a table module needs a name and its room types");
    for (const TableModule& m : Modules()) {
        if (m.name == module.name) Refuse("table module " + module.name + " registered twice");
        if (m.screen == module.screen)
            Refuse("tables " + m.name + " and " + module.name + " both claim " + UiTypeName(module.screen));
    }
    Modules().push_back(std::move(module));
}

void ClearTableModules() {
    Modules().clear();
    Installed().clear();
}

const std::vector<TableModule>& TableModules() {
    return Modules();
}

// The first module that accepts the room type wins. The pointer leads into the list, so use it
// before the next registration or clear.
const TableModule* TableForRoom(std::string_view roomType) {
    for (const TableModule& m : Modules())
        if (m.servesRoom(roomType)) return &m;
    return nullptr;
}

void InstallTableModules() {
    for (const TableModule& m : Modules()) {
        bool done = false;
        for (const std::string& n : Installed()) done = done || n == m.name;
        if (done) continue;
        Installed().push_back(m.name);
        if (m.install) m.install();
    }
}

}  // namespace game
