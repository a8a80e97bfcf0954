// The client in the page: the same start as main.cpp, then one frame per animation frame of the
// browser (emscripten_set_main_loop), so nothing blocks. The page passes the command line in
// Module.arguments (app/web/shell.html builds it from the page's address).
#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "app/app_settings.h"
#include "app/client.h"

namespace {

app::Client* g_client = nullptr;

// A start that fails says so on the page, not only in the console.
void ShowError(const std::string& text) {
    EM_ASM({ if (Module.showError) Module.showError(UTF8ToString($0)); }, text.c_str());
}

}  // namespace

// The automation protocol's entry point for the page's JavaScript (Module.automation in
// shell.html): one JSON line in, its answer printed as one line on standard output.
extern "C" EMSCRIPTEN_KEEPALIVE int client_automation(const char* line) {
    return g_client && g_client->HandleAutomationLine(line) ? 1 : 0;
}

// Text from the page's hidden field (typed, or committed by an input method): SDL text events, so
// it takes the same path as a desktop's. editing: the composition so far, not yet committed.
extern "C" EMSCRIPTEN_KEEPALIVE void client_text(const char* utf8, int editing) {
    std::string_view text(utf8);
    if (editing) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        const size_t n = std::min(text.size(), sizeof e.edit.text - 1);
        std::memcpy(e.edit.text, text.data(), n);
        e.edit.start = 0;
        e.edit.length = 0;
        SDL_PushEvent(&e);
        return;
    }
    // An event holds 31 bytes: longer text goes in pieces cut between characters.
    while (!text.empty()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        size_t n = std::min(text.size(), sizeof e.text.text - 1);
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        std::memcpy(e.text.text, text.data(), n);
        SDL_PushEvent(&e);
        text.remove_prefix(n);
    }
}

int main(int argc, char** argv) {
    // The page's data: the layouts and fonts are preloaded at /assets and /fonts.
    setenv("CLIENT_ASSETS_DIR", "/assets", 0);
    app::CommandLine cl = app::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (cl.exitCode) {
        ShowError("the page's arguments are not understood (see the console)");
        return *cl.exitCode;
    }
    // Lives as long as the page: the browser calls the frame after main returns.
    auto* client = g_client = new app::Client(cl.settings);
    std::string error;
    if (int code = client->Start(error)) {
        std::cerr << "client: " << error << "\n";
        ShowError(error);
        return code;
    }
    // A replay (the warm-up worker's) runs to its end at once: nothing else waits on its thread.
    // Its result goes to the worker's script (main's return value does not reach it in the page).
    if (!cl.settings.replay.empty()) {
        const int code = client->Run();
        EM_ASM({ if (Module.onReplayEnd) Module.onReplayEnd($0); }, code);
        return code;
    }
    emscripten_set_main_loop_arg([](void* c) { static_cast<app::Client*>(c)->Step(); }, client, 0, false);
    return 0;
}
