// Child processes for tests: the one launcher of the servers and tools a test runs beside it (the
// local service, the Socket.IO and HTTPS test servers, node, openssl). Spawned without a shell;
// standard output is piped to the test, standard input optionally; the child is stopped (the
// signal given, SIGTERM by default) and waited for when the object goes.
//
//   std::string error;
//   auto server = engine::testing::ChildProcess::Start({"node", script, "--port", "0"}, &error);
//   if (!server) FAIL() << error;                            // cannot be started
//   std::optional<std::string> port = server->WaitForLine("READY ", std::chrono::seconds(15), &error);
//   if (!port) FAIL() << error;                              // exited or silent: says which, with its output
//
//   int status = engine::testing::ChildProcess::Run({"openssl", "req", ...});   // 0: exited with 0
//
// Test support only: not for the client itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

class ChildProcess {
  public:
    struct Options {
        bool pipeInput = false;    ///< the test writes the child's standard input (else /dev/null)
        bool quiet = false;        ///< standard output and error to /dev/null (nothing to read)
        int stopSignal = SIGTERM;  ///< sent by Stop() and the destructor to a running child
    };

    /// Starts argv[0], searched on PATH, with `argv`. Null, with `error` naming the program and the
    /// reason, when it cannot be started.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::string* error,
                                               Options options);
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::string* error) {
        return Start(argv, error, Options{});
    }
    /// Runs a program to its end with its output discarded; its exit status (0 for success), or -1
    /// when it cannot be started or ends by a signal.
    static int Run(const std::vector<std::string>& argv);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Reads standard output until a line that begins with `prefix` and returns the rest of that
    /// line. None, with `error` saying what happened (closed its output, or `timeout` passed) and
    /// what it printed, otherwise. Lines before it are dropped.
    std::optional<std::string> WaitForLine(std::string_view prefix, std::chrono::milliseconds timeout,
                                           std::string* error);
    /// Everything on standard output until the child closes it.
    std::string ReadToEnd();
    /// Closes the child's standard input (with pipeInput): a child that reads it sees its end.
    void CloseInput();

    /// Waits for the child to end by itself; true when it did within `timeout`.
    bool WaitForExit(std::chrono::milliseconds timeout);
    /// Sends the stop signal unless the child has ended, waits, and returns the waitpid status
    /// (repeated calls return the same).
    int Stop();
    /// Sends `signal` to a running child (to pause and resume it, say) without waiting.
    void Signal(int signal);
    pid_t pid() const { return pid_; }

  private:
    ChildProcess() = default;
    bool Reap(bool block);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int stopSignal_ = SIGTERM;
    bool ended_ = false;
    int status_ = 0;
    std::string pending_;  ///< read from standard output past the last line returned
    std::string name_;
};

}  // namespace engine::testing
