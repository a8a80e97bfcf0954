/*
 * Runs real shell children through the public calls of ChildProcess and checks the two things a
 * test relies on: the result and the exact error text. Shell() starts each script through sh,
 * except where a case needs a program that cannot start or a plain exit status. A child still
 * running at the end of a case is stopped by its destructor, so no case waits out its sleep.
 */
#include "engine/base/testing/child_process.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

using namespace std::chrono_literals;

// Uses EXPECT because an ASSERT cannot return from a function with a value. A failed start
// therefore still returns null, and callers assert on the result before using it.
std::unique_ptr<ChildProcess> Shell(const std::string& script, ChildProcess::Options options = {}) {
    std::string error;
    auto child = ChildProcess::Start({"sh", "-c", script}, &error, options);
    EXPECT_TRUE(child) << error;
    return child;
}

TEST(ChildProcess, WaitForLineFindsTheLineOrSaysWhyNot) {
    struct Case {
        const char* name;
        const char* script;
        std::chrono::milliseconds timeout;
        std::optional<std::string> line;
        const char* error;  ///< what the error must contain when there is no line
    } cases[] = {
        {"after other lines", "echo starting; echo 'READY {\"port\":5}'; sleep 5", 5000ms, R"({"port":5})", ""},
        {"exits first", "echo cannot listen; exit 3", 5000ms, std::nullopt,
         "sh closed its output before a \"READY \" line; it printed: cannot listen"},
        {"silent", "echo half a line | tr -d '\\n'; sleep 5", 300ms, std::nullopt,
         "sh printed no \"READY \" line within 300 ms; it printed: half a line"},
    };
    // In the silent case tr strips the newline, so the error must also quote output that never
    // became a whole line.
    for (const Case& c : cases) {
        auto child = Shell(c.script);
        ASSERT_TRUE(child);
        std::string error;
        EXPECT_EQ(child->WaitForLine("READY ", c.timeout, &error), c.line) << c.name;
        if (!c.line) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

TEST(ChildProcess, AProgramThatCannotStartIsNamed) {
    std::string error;
    EXPECT_FALSE(ChildProcess::Start({"no-such-program-here"}, &error));
    EXPECT_EQ(error, "cannot start no-such-program-here: No such file or directory");
    EXPECT_EQ(ChildProcess::Run({"no-such-program-here"}), -1);
}

TEST(ChildProcess, RunGivesTheExitStatus) {
    EXPECT_EQ(ChildProcess::Run({"sh", "-c", "exit 0"}), 0);
    EXPECT_EQ(ChildProcess::Run({"sh", "-c", "echo noise; echo more >&2; exit 4"}), 4);
    // The shell expands $$ to its own pid, so it ends by SIGTERM and has no exit status to return.
    EXPECT_EQ(ChildProcess::Run({"sh", "-c", "kill -TERM $$"}), -1) << "ended by a signal";
}

TEST(ChildProcess, InputOutputAndStopping) {
    // A child that echoes its input ends when the input closes.
    auto cat = Shell("cat", {.pipeInput = true});
    ASSERT_TRUE(cat);
    cat->CloseInput();
    EXPECT_TRUE(cat->WaitForExit(5s));
    EXPECT_EQ(cat->ReadToEnd(), "");
    EXPECT_TRUE(WIFEXITED(cat->Stop()));

    // One that does not is stopped with the signal chosen, and Stop() says so every time.
    auto sleeper = Shell("echo up; exec sleep 30", {.stopSignal = SIGKILL});
    // exec replaces the shell with sleep, so the signal reaches the sleeping process itself.
    ASSERT_TRUE(sleeper);
    std::string error;
    ASSERT_TRUE(sleeper->WaitForLine("up", 5s, &error)) << error;
    EXPECT_FALSE(sleeper->WaitForExit(50ms));
    const int status = sleeper->Stop();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(sleeper->Stop(), status);
}

}  // namespace
}  // namespace engine::testing
