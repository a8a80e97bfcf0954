// Without the shell in the build the table host keeps its do-nothing defaults.
namespace game {
void InstallShellHostForShan() {}
}  // namespace game
