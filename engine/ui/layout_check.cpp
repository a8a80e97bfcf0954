/*
 * Runs each chosen layout file through loading, one frame and binding, and gathers the failures as
 * text. The layout directory and the list of bind failures are shared by the whole process, so the
 * check sets the first for its own run and restores it, and empties the second around each file.
 */
#include "engine/ui/layout_check.h"

#include <algorithm>
#include <filesystem>

#include "engine/scene/layout.h"
#include "engine/ui/runtime.h"

namespace engine {

std::vector<std::string> LayoutFiles(const std::string& directory) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> CheckLayoutFiles(const std::string& directory, const LayoutCheckOptions& options) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return {"no layout directory " + directory};
    std::string previousDir = LayoutDirectory();
    SetLayoutDirectory(directory);  // templates named by behaviours come from the same place
    for (const std::string& file : LayoutFiles(directory)) {
        if (options.filter && !options.filter(file)) continue;
        LayoutOptions lo;
        lo.requireRegisteredBehaviours = !options.strictBehaviours || options.strictBehaviours(file);
        LayoutResult r = LoadLayoutFile(directory + "/" + file, lo);
        if (!r) {
            problems.push_back(r.error.ToString());
            continue;
        }
        // Failures left by earlier work would otherwise be reported under this file's name.
        ClearBindFailures();
        Runtime runtime({.virtualClock = true});
        Scene* scene = runtime.Scenes().CreateScene("LayoutCheck");
        scene->AddRoot(std::move(r.root));
        runtime.RunFrame();
        for (const BindFailure& f : BindFailures()) problems.push_back(file + ": " + f.message);
        ClearBindFailures();
    }
    SetLayoutDirectory(previousDir);
    return problems;
}

}  // namespace engine
