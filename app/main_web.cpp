// The client in the page: the same start as main.cpp, then one frame per animation frame of the
// browser (emscripten_set_main_loop), so nothing blocks. The page passes the command line in
// Module.arguments (app/web/shell.html builds it from the page's address).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>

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
    emscripten_set_main_loop_arg([](void* c) { static_cast<app::Client*>(c)->RunFrame(); }, client, 0, false);
    return 0;
}
