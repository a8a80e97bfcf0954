// Registers every table module of the build with the table registry and installs each.
#pragma once

namespace game {

void InstallTables();

}  // namespace game
