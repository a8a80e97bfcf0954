/*
 * Tests the asset search on small folder trees built under the system's temporary folder. The
 * fixture makes an empty root for each test; Assets adds a valid assets folder to it, and Places
 * describes an imagined process by its binary, working folder and override. The tests cover which
 * place wins, what the error lists when none does, and how a damaged layout is reported.
 */
#include "app/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace app {
namespace {

namespace fs = std::filesystem;

class FindAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("assets_dir_test_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left behind.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // An assets folder at `dir` (below the test's folder) with a readable ui_login layout.
    fs::path Assets(const std::string& dir) {
        fs::path p = root / dir;
        fs::create_directories(p / "layouts");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a search reads it.
        std::ofstream(p / "layouts" / "ui_login.json") << R"({"name": "UiLogin"})";
        return p;
    }
    // Paths are relative to the test's folder, except the override, which is passed on as it is.
    // The executable is never created: the search uses only its path.
    AssetsPlaces Places(const std::string& exe, const std::string& cwd, const std::string& override = "") {
        fs::create_directories(root / cwd);
        return {.overrideDir = override, .executable = root / exe, .workingDir = root / cwd};
    }
    fs::path root;
};

TEST_F(FindAssetsTest, FindsTheFirstPlaceThatHoldsLayouts) {
    struct Case {
        const char* what;
        std::vector<std::string> assets;  // folders made, below the test's folder
        const char* exe;
        const char* cwd;
        bool override;  // CLIENT_ASSETS_DIR names the first of `assets`
        const char* expected;
    };
    // Where a row lists two asset folders, both could be found, and the expected one shows which
    // place has priority. In "above the working folder" the walk from the binary finds nothing,
    // then the one from w/deep/er reaches w/assets at its third step.
    const Case cases[] = {
        {"installed",
         {"prefix/share/casino-client/assets"},
         "prefix/bin/client",
         "w",
         false,
         "prefix/share/casino-client/assets"},
        {"a build in the source tree", {"src/assets"}, "src/build/dev/app/client", "w", false, "src/assets"},
        {"beside the binary before the working folder",
         {"w/assets", "src/assets"},
         "src/build/client",
         "w",
         false,
         "src/assets"},
        {"installed before a source tree above",
         {"p/assets", "p/share/casino-client/assets"},
         "p/bin/client",
         "w",
         false,
         "p/share/casino-client/assets"},
        {"above the working folder", {"w/assets"}, "elsewhere/client", "w/deep/er", false, "w/assets"},
        {"the override before all", {"mine", "src/assets"}, "src/build/client", "w", true, "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty tree, or folders of an earlier row could win the search.
        fs::remove_all(root);
        for (const auto& dir : c.assets) Assets(dir);
        AssetsSearch found =
            FindAssets(Places(c.exe, c.cwd, c.override ? (root / c.assets[0]).string() : ""), {"ui_login"});
        // Prints the search's own message on failure, which lists the places it tried.
        ASSERT_TRUE(found) << found.error;
        EXPECT_EQ(found.dir, root / c.expected);
    }
}

TEST_F(FindAssetsTest, NoAssetsNamesEveryPlaceSearched) {
    fs::create_directories(root / "src/assets/slot");  // an assets folder without layouts does not count
    AssetsSearch found = FindAssets(Places("src/build/app/client", "w"), {"ui_login"});
    ASSERT_FALSE(found);
    // One path for each kind of place. The binary's folder is src/build/app, so its prefix is
    // src/build, and the installed path is expected below that.
    for (const fs::path& place :
         {root / "src/build/share/casino-client/assets", root / "src/build/app/assets", root / "w/assets"})
        EXPECT_NE(found.error.find(place.string()), std::string::npos) << found.error;
    EXPECT_NE(found.error.find("CLIENT_ASSETS_DIR"), std::string::npos) << found.error;
}

TEST_F(FindAssetsTest, ABinaryRunInItsOwnFolderHasThatFolderSearchedOnce) {
    // The binary's folder and the working folder are both w here, and no assets exist, so the
    // error text shows how often w was listed.
    AssetsSearch found = FindAssets(Places("w/client", "w"), {"ui_login"});
    ASSERT_FALSE(found);
    // The " and" ties the match to the entry for a walk upward, whose text goes on with the
    // folders above.
    const std::string place = (root / "w/assets").string() + " and";
    const auto first = found.error.find(place);
    ASSERT_NE(first, std::string::npos) << found.error;
    // Searching again from one character past the first match finds a second listing, if there is
    // one.
    EXPECT_EQ(found.error.find(place, first + 1), std::string::npos) << found.error;
}

TEST_F(FindAssetsTest, AWrongOverrideIsAnErrorEvenWithAssetsElsewhere) {
    Assets("src/assets");
    // Without the override, src/assets would be found from both the binary and the working folder,
    // so the failure can come only from the override.
    AssetsSearch found = FindAssets(Places("src/build/client", "src", (root / "nothing").string()), {"ui_login"});
    ASSERT_FALSE(found);
    EXPECT_NE(found.error.find((root / "nothing").string() + " (CLIENT_ASSETS_DIR)"), std::string::npos) << found.error;
}

TEST_F(FindAssetsTest, ANeededLayoutThatCannotBeReadStopsTheSearchWithItsFile) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& file);
        const char* why;
    };
    // Each row damages a valid layout in one way and gives the reason expected in the message. A
    // dangling link counts as missing because the existence check follows links to their target.
    const Case cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }, "(missing)"},
        {"a folder", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }, "(not a file)"},
        {"a dangling link", [](const fs::path& f) { fs::remove(f), fs::create_symlink("gone.json", f); }, "(missing)"},
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }, "(empty)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        const fs::path file = Assets("src/assets") / "layouts" / "ui_login.json";
        Assets("w/assets");  // a later place is not tried: the first found is the client's
        // Done after both folders are complete, so the damaged file is the only thing wrong in the
        // first one.
        c.spoil(file);
        AssetsSearch found = FindAssets(Places("src/bin/client", "w"), {"ui_login"});
        ASSERT_FALSE(found);
        // The whole message is compared, so it must name the damaged file and its reason and
        // nothing else. Had the search moved on to w/assets, it would have succeeded.
        EXPECT_EQ(found.error, "cannot read the layout " + file.string() + " " + c.why);
    }
}

}  // namespace
}  // namespace app
