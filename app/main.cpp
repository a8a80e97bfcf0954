// The client binary: parses the command line, starts the client and runs its frame loop.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/app_settings.h"
#include "app/client.h"

int main(int argc, char** argv) {
    app::CommandLine cl = app::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (cl.exitCode) return *cl.exitCode;
    if (cl.settings.headless) {
        // No display and no sound device; the offscreen driver still draws screenshots.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A test driver that goes away must not kill us mid-frame: writes then just fail.
    if (cl.settings.automation) std::signal(SIGPIPE, SIG_IGN);

    app::Client client(cl.settings);
    std::string error;
    if (int code = client.Start(error)) {
        std::cerr << "client: " << error << "\n";
        return code;
    }
    return client.Run();
}
