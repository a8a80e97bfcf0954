/*
 * Hands web URLs to the system browser and works out when the game is paused. OpenUrl sweeps up
 * finished launcher processes, checks the URL, then passes it to launcher_, which by default
 * spawns a process and records its pid in children_ for a later sweep. In an Emscripten build the
 * launcher opens a tab instead. The three setters each store a flag and go through UpdatePaused,
 * which notifies listeners only when the combined state flips.
 */
#include "engine/platform/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <cstring>

#include "engine/platform/log.h"

extern char** environ;

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

Application::Application() {
#ifdef __EMSCRIPTEN__
    // In the page a URL opens in a new tab of the browser; there is no process to start.
    launcher_ = [](const std::vector<std::string>& argv) {
        if (argv.size() < 2) return false;
        // With "noopener" window.open returns null even when the tab opens, so null has to count
        // as success.
        return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") !== undefined ? 1 : 0; },
                          argv[1].c_str()) != 0;
    };
#else
    // Capturing `this` is sound because an Application cannot be copied or moved.
    launcher_ = [this](const std::vector<std::string>& argv) { return SpawnDetached(argv, &children_); };
#endif
}

Application::~Application() {
    ReapChildren();
}

bool Application::IsOpenableUrl(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() > 8192) return false;
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and refused as
    // control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    // A host must follow the scheme: "https:///x" and "https://?q" open nothing sensible.
    std::string_view host = url.substr(rest);
    host = host.substr(0, host.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

bool Application::OpenUrl(std::string_view url) {
    ReapChildren();
    if (!IsOpenableUrl(url)) {
        log::Error("OpenURL refused: only http and https URLs without spaces can be opened");
        return false;
    }
    // Calling an empty std::function would throw, so a cleared launcher counts as a failed start.
    if (!launcher_ || !launcher_({"xdg-open", std::string(url)})) {
        log::Error("OpenURL failed: the system browser could not be started (is xdg-open installed?)");
        return false;
    }
    return true;
}

bool Application::SpawnDetached(const std::vector<std::string>& argv, std::vector<pid_t>* children) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (argv.empty()) return false;
    std::vector<char*> args;
    // These pointers borrow from `argv`, which must stay unchanged until the spawn returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message uses rc, not errno.
    if (rc != 0) {
        log::Error(std::string("Cannot start ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    if (children) children->push_back(pid);
    return true;
#endif
}

void Application::ReapChildren() {
    // The launcher usually exits at once; collect it so no zombie stays behind. Never blocks.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // Zero means still running, so the pid stays for the next sweep; an error means there is
        // nothing left to wait for.
        return r == pid || r < 0;
    });
}

void Application::SetFocused(bool focused) {
    focused_ = focused;
    UpdatePaused();
}

void Application::SetMinimised(bool minimised) {
    minimised_ = minimised;
    UpdatePaused();
}

void Application::SetInBackground(bool background) {
    background_ = background;
    UpdatePaused();
}

void Application::UpdatePaused() {
    bool paused = minimised_ || background_ || !focused_;
    if (paused == paused_) return;
    // Stored before notifying, so a listener that asks Paused() sees the new state.
    paused_ = paused;
    pauseChanged_.Notify(paused);
}

}  // namespace engine
