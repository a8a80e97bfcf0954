// Where the client's assets (assets/layouts, assets/slot, and fonts beside them once installed)
// are, checked once at start: a client that cannot read its layouts would open a window with
// empty screens, so it stops with a message naming every place it looked in.
//
// Places, in order:
//   - $CLIENT_ASSETS_DIR, when set: that folder only (a wrong override is an error, not a hint);
//   - <prefix>/share/casino-client/assets, for the installed <prefix>/bin/client;
//   - "assets" in the executable's folder and each folder above it (a build inside the source tree);
//   - "assets" in the working folder and each folder above it.
// A place counts when it holds a "layouts" folder; the layouts the first screens need must then
// be readable files.
//
//   AssetsSearch found = FindAssets({"ui_login"});
//   if (!found) { std::cerr << found.error; return 2; }
//   SetLayoutDirectory((found.dir / "layouts").string());
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

/// The installed assets' folder relative to the prefix (the binary is in <prefix>/bin).
inline constexpr const char* kInstalledAssets = "share/casino-client/assets";
/// The installed fonts' folder relative to the prefix.
inline constexpr const char* kInstalledFonts = "share/casino-client/fonts";

struct AssetsSearch {
    std::filesystem::path dir;  ///< the assets folder; empty when none was found
    std::string error;          ///< why not, with the places searched
    explicit operator bool() const { return !dir.empty(); }
};

struct AssetsPlaces {
    std::string overrideDir;           ///< $CLIENT_ASSETS_DIR; empty when unset
    std::filesystem::path executable;  ///< the running binary's file
    std::filesystem::path workingDir;
};

/// The places of this process (environment, /proc/self/exe, the working folder).
AssetsPlaces ProcessAssetsPlaces();

/// Searches `places`; the layouts named in `required` (without ".json") must be readable there.
AssetsSearch FindAssets(const AssetsPlaces& places, const std::vector<std::string>& required);

}  // namespace app
