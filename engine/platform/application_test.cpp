/*
 * Checks how Application opens links, starts processes, merges pause causes and takes a quit
 * request, and how TextInput drives its backend. The OpenUrl tests install a launcher callback in
 * place of a real program, so they see the argument list and choose the outcome, while the
 * SpawnDetached test starts a real process. Callbacks and log captures record what happened, and
 * the tests compare those records with the expected sequence.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/log.h"

namespace engine {
namespace {

TEST(ApplicationOpenUrl, PassesTheUrlAsOneArgumentWithoutAShell) {
    Application app;
    std::vector<std::vector<std::string>> launched;
    // The callback holds a reference to `launched`, so the vector must outlive its use by `app`.
    // Returning true reports a successful launch, which OpenUrl passes on.
    app.SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // Characters a shell would act on stay inside the one argument.
    const std::string url = "https://example.com/get?a=1&b=$(id);c='x'|y";
    EXPECT_TRUE(app.OpenUrl(url));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST(ApplicationOpenUrl, RefusesWhatIsNotAPlainHttpUrl) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://example.com/file.apk", true},
        {"HTTP://Example.com", true},
        {"http://user@host:8080/x#frag", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"https://example.com/\x7f", false},
        {"", false},
        {"ftp://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Application app;
        int launches = 0;
        // The comma expression counts the call and then yields true, so a false from OpenUrl can
        // only come from the URL check.
        app.SetLauncher([&](const std::vector<std::string>&) { return ++launches, true; });
        log::Capture capture;
        EXPECT_EQ(app.OpenUrl(c.url), c.accepted);
        EXPECT_EQ(launches, c.accepted ? 1 : 0);
        // A refusal has to leave at least one log line, and an accepted URL has to leave none.
        EXPECT_EQ(capture.Lines().empty(), c.accepted);
    }
}

TEST(ApplicationOpenUrl, AFailedLaunchIsLogged) {
    Application app;
    app.SetLauncher([](const std::vector<std::string>&) { return false; });
    // The capture has to exist before OpenUrl runs, because it records only lines written during
    // its lifetime.
    log::Capture capture;
    EXPECT_FALSE(app.OpenUrl("https://example.com"));
    EXPECT_TRUE(capture.ContainsPart("OpenURL failed"));
}

TEST(ApplicationOpenUrl, SpawningAMissingProgramFailsWithoutAChild) {
    std::vector<pid_t> children;
    log::Capture capture;
    EXPECT_FALSE(Application::SpawnDetached({"no-such-program-for-casino-client"}, &children));
    EXPECT_TRUE(children.empty());
    // An existing program is the counterpart: the same vector, still empty after the failure, now
    // gains one process id.
    EXPECT_TRUE(Application::SpawnDetached({"true"}, &children));
    EXPECT_EQ(children.size(), 1u);
}

TEST(ApplicationPause, FocusAndMinimiseTogetherGiveOnePauseAndOneResume) {
    const struct {
        const char* name;
        std::vector<std::pair<char, bool>> steps;  // 'f' focused, 'm' minimised, 'b' background
        std::vector<bool> heard;
    } cases[] = {
        {"focus lost then minimised, restored then focused",
         {{'f', false}, {'m', true}, {'m', false}, {'f', true}},
         {true, false}},
        {"minimised only", {{'m', true}, {'m', false}}, {true, false}},
        {"restored but still unfocused stays paused", {{'m', true}, {'f', false}, {'m', false}}, {true}},
        {"repeated reports are silent", {{'f', true}, {'m', false}, {'b', true}, {'b', true}}, {true}},
        {"background and back", {{'b', true}, {'b', false}}, {true, false}},
    };
    // In the first case losing focus reports true, minimising adds nothing, restoring is silent
    // because focus is still missing, and regaining focus reports false. Four steps thus give
    // {true, false}.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application app;
        std::vector<bool> heard;
        app.AddPauseListener([&](bool paused) { heard.push_back(paused); });
        for (auto [what, value] : c.steps) {
            if (what == 'f') app.SetFocused(value);
            if (what == 'm') app.SetMinimised(value);
            if (what == 'b') app.SetInBackground(value);
        }
        EXPECT_EQ(heard, c.heard);
        // The last report heard must match the current state. The empty() test comes first because
        // back() on an empty vector is undefined.
        EXPECT_EQ(app.Paused(), !c.heard.empty() && c.heard.back());
    }
}

TEST(ApplicationQuit, IsAFlagTheFrameLoopReads) {
    Application app;
    EXPECT_FALSE(app.QuitRequested());
    app.RequestQuit();
    EXPECT_TRUE(app.QuitRequested());
}

// Start() runs before a backend exists, so SetBackend() has to report true at once. The second
// Start() and second Stop() change nothing and stay silent, leaving {true, false}.
TEST(TextInputSwitch, BackendHearsTheCurrentStateAndOnlyChanges) {
    TextInput input;
    input.Start();
    std::vector<bool> heard;
    input.SetBackend([&](bool on) { heard.push_back(on); });
    input.Start();
    input.Stop();
    input.Stop();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(input.Active());
}

}  // namespace
}  // namespace engine
