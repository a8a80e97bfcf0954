// Loads layout files and checks that each builds, shows and binds: the test that keeps a renamed
// node from slipping through. Each file is instantiated into a scene of a fresh runtime, one frame
// runs (so behaviours awake and bind), and every parse error and Bind failure is reported.
//
//   RegisterGameBehaviours();                           // everything the layouts name
//   auto problems = CheckLayoutFiles(sourceDir + "/assets/layouts");
//   EXPECT_TRUE(problems.empty()) << Join(problems);
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LayoutCheckOptions {
    /// Which files of the directory to check (all *.json when empty).
    std::function<bool(const std::string& fileName)> filter;
    /// Whether an unregistered behaviour name is a problem (false only for a build that lacks the
    /// game code the layouts name; such files are then checked for everything but their behaviours).
    std::function<bool(const std::string& fileName)> strictBehaviours = [](const std::string&) { return true; };
};

/// One line per problem, naming the file; empty when every file is fine. A missing directory is a
/// problem too.
std::vector<std::string> CheckLayoutFiles(const std::string& directory, const LayoutCheckOptions& options = {});

/// The *.json file names of `directory`, sorted.
std::vector<std::string> LayoutFiles(const std::string& directory);

}  // namespace engine
