/*
 * Starts a program with posix_spawnp, talks to it over optional pipes and collects its exit
 * status. Start hands out an object that owns the process id and the parent's pipe ends, and the
 * destructor stops the child and closes them. WaitForLine and ReadToEnd share pending_, which
 * holds output read but not yet handed out, so they can be called one after the other. Waiting,
 * stopping and signalling all go through Reap, which records in ended_ that the process id must
 * not be used again.
 */
#include "engine/base/testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine::testing {
namespace {

// The result points into the caller's strings, which must outlive it; the closing null is how the
// spawn call finds the end of the list.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

std::string Tail(const std::string& text) {
    constexpr std::size_t kKeep = 2000;
    return text.size() <= kKeep ? text : "..." + text.substr(text.size() - kKeep);
}

}  // namespace

// Returns null on failure and fills error if one was given. Without quiet only standard output is
// piped, and standard error stays that of the parent.
std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, std::string* error,
                                                  Options options) {
    if (argv.empty()) {
        if (error) *error = "no program to start";
        return nullptr;
    }
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe ends out of started programs; the copies made by dup2 lack the
    // flag, so the child keeps just its standard streams.
    if ((options.pipeInput && pipe2(in, O_CLOEXEC) != 0) || (!options.quiet && pipe2(out, O_CLOEXEC) != 0)) {
        // The message is built before the cleanup, since close may overwrite errno.
        if (error) *error = "cannot make a pipe for " + argv[0] + ": " + std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipeInput) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    }
    auto child = std::unique_ptr<ChildProcess>(new ChildProcess);
    child->name_ = argv[0];
    child->stopSignal_ = options.stopSignal;
    std::vector<char*> args = Argv(argv);
    const int rc = posix_spawnp(&child->pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. If the parent kept the write end of the output pipe,
    // reading would never reach the end.
    if (in[0] >= 0) close(in[0]);
    if (out[1] >= 0) close(out[1]);
    child->input_ = in[1];
    child->output_ = out[0];
    // posix_spawnp returns the error number itself. With pid_ at -1 the destructor skips the stop
    // and just closes the pipes.
    if (rc != 0) {
        child->pid_ = -1;
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return nullptr;
    }
    return child;
}

int ChildProcess::Run(const std::vector<std::string>& argv) {
    auto child = Start(argv, nullptr, {.quiet = true});
    if (!child) return -1;
    child->Reap(true);
    // The exit code exists only after a normal exit; a child ended by a signal gives -1, as does
    // one that could not start.
    return WIFEXITED(child->status_) ? WEXITSTATUS(child->status_) : -1;
}

ChildProcess::~ChildProcess() {
    Stop();
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

// Returns what follows the prefix: with "port " the line "port 8080" gives "8080". Lines passed
// over on the way are used up and appear only in the error text, while output after the match
// stays in pending_ for the next call.
std::optional<std::string> ChildProcess::WaitForLine(std::string_view prefix, std::chrono::milliseconds timeout,
                                                     std::string* error) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string seen;
    for (;;) {
        // Buffered lines are searched before the deadline is looked at, so even a zero timeout
        // finds a line that was read earlier.
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
            seen += line + '\n';
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const bool open = output_ >= 0;
        if (!open || left.count() <= 0) {
            if (error) {
                *error = name_ + (open ? " printed no \"" + std::string(prefix) + "\" line within " +
                                             std::to_string(timeout.count()) + " ms"
                                       : " closed its output before a \"" + std::string(prefix) + "\" line");
                std::string printed = seen + pending_;
                while (!printed.empty() && printed.back() == '\n') printed.pop_back();
                if (!printed.empty()) *error += "; it printed: " + Tail(printed);
            }
            return std::nullopt;
        }
        pollfd p{output_, POLLIN, 0};
        // Each wait lasts at most 200 ms, after which the loop works out the time left again.
        if (poll(&p, 1, int(std::min<long long>(left.count(), 200))) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            close(output_);
            output_ = -1;
            continue;
        }
        pending_.append(buffer, std::size_t(n));
    }
}

// Starts with what WaitForLine left unread, then blocks until every holder of the pipe's write end
// has closed it.
std::string ChildProcess::ReadToEnd() {
    std::string text = std::move(pending_);
    pending_.clear();
    if (output_ < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(output_, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, std::size_t(n));
    }
    close(output_);
    output_ = -1;
    return text;
}

void ChildProcess::CloseInput() {
    if (input_ >= 0) close(input_);
    // Forgetting the descriptor keeps a second call, or the destructor, from closing a number the
    // system may have given to another file.
    input_ = -1;
}

// True means there is nothing left to wait for: the child has ended or never started. False comes
// only from a non-blocking call while it still runs.
bool ChildProcess::Reap(bool block) {
    if (ended_ || pid_ <= 0) return true;
    for (;;) {
        const pid_t r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
        if (r == pid_) {
            ended_ = true;
            return true;
        }
        if (r == 0) return false;
        if (errno != EINTR) {
            ended_ = true;  // not ours to wait for any more
            return true;
        }
    }
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The state is checked before the clock, so a zero timeout still notices a child that has
    // ended. On a timeout the child is left running.
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        poll(nullptr, 0, 10);
    }
    return true;
}

// Gives the raw wait status, to be read with WIFEXITED and the like, not an exit code. After the
// signal it waits without a time limit, so stopSignal_ has to be one that ends the child.
int ChildProcess::Stop() {
    if (pid_ <= 0) return status_;
    if (!Reap(false)) {
        kill(pid_, stopSignal_);
        Reap(true);
    }
    return status_;
}

void ChildProcess::Signal(int signal) {
    // Reaping first matters because the system may reuse the id of a collected process; until then
    // the id still belongs to this child.
    if (pid_ > 0 && !Reap(false)) kill(pid_, signal);
}

}  // namespace engine::testing
