/*
 * Finds the assets folder by building an ordered list of candidate folders and taking the first
 * that holds "layouts". ProcessAssetsPlaces gathers the inputs from the running process, and
 * FindAssets works only on what it is given, so tests can pass made-up places. A second list, in
 * words, grows beside the candidates and is used only for the error message.
 */
#include "app/assets_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace app {

namespace fs = std::filesystem;

namespace {

bool HasLayouts(const fs::path& dir) {
    // With an error code the check returns false on a folder it can't look into, instead of
    // throwing.
    std::error_code ec;
    return fs::is_directory(dir / "layouts", ec);
}

// Empty when the file reads; else what is wrong with it.
std::string Unreadable(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return "missing";
    if (!fs::is_regular_file(file, ec)) return "not a file";
    // Cleared so that an older failure's errno is not reported as the reason for this one.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return errno ? std::strerror(errno) : "cannot be opened";
    // Opening a file does not prove it can be read, so one byte is read as well.
    char c;
    if (!in.get(c)) return fs::file_size(file, ec) == 0 ? "empty" : "cannot be read";
    return {};
}

}  // namespace

AssetsPlaces ProcessAssetsPlaces() {
    AssetsPlaces p;
    // A variable set to an empty string counts as unset, since FindAssets tests only for
    // emptiness.
    if (const char* env = std::getenv("CLIENT_ASSETS_DIR")) p.overrideDir = env;
    std::error_code ec;
    p.executable = fs::read_symlink("/proc/self/exe", ec);
    // On failure the path is left empty, and FindAssets skips empty starting folders.
    p.workingDir = fs::current_path(ec);
    return p;
}

AssetsSearch FindAssets(const AssetsPlaces& places, const std::vector<std::string>& required) {
    std::vector<fs::path> candidates;
    std::vector<std::string> searched;
    if (!places.overrideDir.empty()) {
        candidates.push_back(places.overrideDir);
        searched.push_back(places.overrideDir + " (CLIENT_ASSETS_DIR)");
    } else {
        const fs::path exeDir = places.executable.parent_path();
        if (!exeDir.empty()) {
            // For /opt/x/bin/client this gives /opt/x/share/casino-client/assets.
            candidates.push_back(exeDir.parent_path() / kInstalledAssets);
            searched.push_back(candidates.back().string());
        }
        std::vector<fs::path> starts{exeDir};
        // When both folders are the same, one walk is enough and the message lists it once.
        if (places.workingDir != exeDir) starts.push_back(places.workingDir);
        for (const fs::path& start : starts) {
            if (start.empty()) continue;
            for (fs::path dir = start;; dir = dir.parent_path()) {
                candidates.push_back(dir / "assets");
                // The root is its own parent, so the walk ends there, after its "assets" has been
                // added.
                if (dir == dir.parent_path()) break;
            }
            searched.push_back((start / "assets").string() + " and \"assets\" in each folder above");
        }
    }
    for (const fs::path& dir : candidates) {
        if (!HasLayouts(dir)) continue;
        // The first folder with layouts is final: an unreadable required file ends the search with
        // an error rather than falling through to a later folder, which could mix in another
        // copy's assets.
        for (const std::string& name : required) {
            const fs::path file = dir / "layouts" / (name + ".json");
            if (std::string why = Unreadable(file); !why.empty())
                return {.error = "cannot read the layout " + file.string() + " (" + why + ")"};
        }
        return {.dir = dir};
    }
    std::string error = "cannot find the client's assets (a folder \"assets\" holding \"layouts\"); looked in:";
    for (const std::string& s : searched) error += "\n  " + s;
    error += "\nSet CLIENT_ASSETS_DIR to the assets folder, or install the client (cmake --install).";
    return {.error = error};
}

}  // namespace app
