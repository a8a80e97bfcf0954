/*
 * Drives a whole client with no display and on the virtual clock, from settings through Start to
 * frames and screenshots. The fixture gives the tests a scratch folder and points the client at
 * the assets through the environment; each test then builds its client from Headless() and calls
 * Start before using the runtime. Scene builders sit in a static registry outside the client, so
 * the tests that fill "Scenes/MainGame" also unregister it, or the entry could reach a later test
 * in the same process.
 */
#include "app/client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/platform_services.h"
#include "engine/scene/resources.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class ClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("client_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The client searches for its assets above its binary, which finds them only for a build
        // inside the source tree; the build tells the test where that tree is, wherever it builds.
        if (const char* set = std::getenv("CLIENT_ASSETS_DIR")) {
            savedAssetsDir = set;
        } else {
            // The variable at run time wins over the path compiled in: a root of "/src" gives
            // "/src/assets".
            const char* root = std::getenv("CLIENT_SOURCE_DIR");
            ::setenv("CLIENT_ASSETS_DIR", (std::string(root ? root : CLIENT_SOURCE_DIR) + "/assets").c_str(), 1);
        }
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Empty means SetUp set the variable itself; a folder chosen by the caller stays for the
        // next test.
        if (!savedAssetsDir) ::unsetenv("CLIENT_ASSETS_DIR");
    }
    AppSettings Headless() {
        AppSettings s;
        s.headless = true;
        s.virtualClock = true;
        s.dataDir = (dir / "data").string();
        return s;
    }
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Start reads it.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
    std::optional<std::string> savedAssetsDir;  ///< an assets folder the caller chose, kept
};

TEST_F(ClientTest, ALayoutThatDoesNotLoadStopsTheStartWithItsFileAndPlace) {
    struct Case {
        const char* json;
        std::vector<const char*> parts;
    };
    // In turn: a trailing comma, which is not valid JSON; a component nobody knows, placed by its
    // path (child 0 of the root); and an unknown behaviour name.
    const Case cases[] = {
        {R"({"name": "A", "children": [{"name": "B",}]})", {"bad.json", "layout does not load"}},
        {R"({"name": "A", "children": [{"name": "B", "components": {"sparkle": {}}}]})",
         {"bad.json", "/children/0/components", "sparkle"}},
        {R"({"name": "A", "behaviours": ["NoSuchPanel"]})", {"bad.json", "NoSuchPanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AppSettings s = Headless();
        s.layout = Write("bad.json", c.json);
        Client client(s);
        std::string error;
        EXPECT_EQ(client.Start(error), 2);
        for (const char* part : c.parts) EXPECT_NE(error.find(part), std::string::npos) << error;
        engine::Resources::Unregister("Scenes/MainGame");
    }
}

TEST_F(ClientTest, TheLayoutBecomesTheMainSceneAndFramesRunTheRuntime) {
    AppSettings s = Headless();
    s.layout = Write("ok.json",
                     R"({"name": "Screen", "children": [{"name": "Label", "components": {"text": {"text": "hi"}}}]})");
    Client client(s);
    std::string error;
    ASSERT_EQ(client.Start(error), 0) << error;
    EXPECT_NE(client.runtime().Scenes().FindByPath("MainGame/Screen/Label"), nullptr);
    EXPECT_EQ(client.runtime().Scenes().BuildIndexOf("MainGame"), 0);
    EXPECT_EQ(client.runtime().Scenes().BuildIndexOf("2_Slot_3X5"), 1);
    EXPECT_EQ(game::Platform().runtime, &client.runtime());
    client.RunFrame();
    client.RunFrame();
    EXPECT_EQ(client.runtime().Time().frameCount, 2);
    // Each frame moves the virtual clock by 1/60 s, so two give 2/60, however long they really
    // took.
    EXPECT_DOUBLE_EQ(client.runtime().clock().Now(), 2.0 / 60);
    engine::Resources::Unregister("Scenes/MainGame");
}

TEST_F(ClientTest, AGameModuleFillsTheMainSceneThroughTheRegistry) {
    // Registered before Start, because Start loads the main scene.
    engine::Resources::Register("Scenes/MainGame", engine::SceneManager::Builder([](engine::Scene& scene) {
                                    scene.CreateRoot("UiCover");
                                    return true;
                                }));
    Client client(Headless());
    std::string error;
    ASSERT_EQ(client.Start(error), 0) << error;
    EXPECT_NE(client.runtime().Scenes().FindByPath("MainGame/UiCover"), nullptr);
    engine::Resources::Unregister("Scenes/MainGame");
}

TEST_F(ClientTest, ScreenshotsRefuseOddPaths) {
    Client client(Headless());
    std::string error;
    ASSERT_EQ(client.Start(error), 0) << error;
    EXPECT_FALSE(client.SaveScreenshot((dir / "shot.txt").string(), error));
    EXPECT_EQ(error, "the screenshot file must be a .png path");
    // The extension is right here, but the folder "missing" was never created, so the write fails.
    EXPECT_FALSE(client.SaveScreenshot((dir / "missing" / "shot.png").string(), error));
    EXPECT_TRUE(client.SaveScreenshot((dir / "shot.png").string(), error)) << error;
    EXPECT_GT(fs::file_size(dir / "shot.png"), 0u);
}

}  // namespace
}  // namespace app
