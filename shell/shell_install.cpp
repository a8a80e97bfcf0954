/*
 * Connects the shell to the process: it fills ShellHost, applies the configured service addresses,
 * creates the HTTP client and the socket connection where none exist, and registers art and scene
 * builders. Settings are typed entries in the engine's resource registry, read through Setting
 * with a default. Platform() must be filled before either entry point runs, since its pointers are
 * read on the spot.
 */
#include "shell/shell_install.h"

#include <memory>
#include <string>

#include "core/api_client.h"
#include "core/platform_services.h"
#include "core/game_data.h"
#include "core/resources/game_resources.h"
#include "core/socket_manager.h"
#include "core/socketio_connection.h"
#include "engine/platform/log.h"
#include "engine/platform/reachability.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/runtime.h"
#include "net/http/http_client.h"
#include "shell/shell_art.h"
#include "shell/shell_host.h"
#include "shell/shell_services.h"

namespace game {

namespace {
// Owned here while ApiClient gets a raw pointer, so it must live as long as requests are made. It
// stays null when a client was already set.
std::unique_ptr<net::http::HttpClient> gHttp;
std::unique_ptr<GameResources> gResources;
bool gNetworkStarted = false;

template <class T>
T Setting(const char* name, T fallback) {
    // The type is part of the lookup, so T must match the type the setting was registered with.
    const T* v = engine::Resources::Find<T>(std::string("Settings/") + name);
    return v ? *v : fallback;
}

}  // namespace

void StartShellNetwork() {
    if (gNetworkStarted) return;
    // Keeps a second call from adding another pump, which would deliver the network twice a frame.
    gNetworkStarted = true;
    const std::string socketUrl = Setting<std::string>("SocketUrl", "");
    const std::string apiUrl = Setting<std::string>("ApiUrl", "");
    const std::string roomUrl = Setting<std::string>("RoomUrl", "");
    const std::string caFile = Setting<std::string>("CaFile", "");
    // An empty setting leaves the built-in address as it is. The addresses are written before the
    // connection starts so that it can already read them.
    if (!socketUrl.empty()) GameData::socketProductionUrl = socketUrl;
    if (!apiUrl.empty()) GameData::serverProductionUrl = apiUrl;
    if (!roomUrl.empty()) GameData::roomServiceUrl = roomUrl;

    if (!api::ApiClient::HttpClient()) {
        net::http::ClientOptions options;
        options.caFile = caFile;
        gHttp = std::make_unique<net::http::HttpClient>(options);
        api::ApiClient::SetHttpClient(gHttp.get());
    }
    if (!SocketManagerInstance::SocketManager) {
        SocketIoSettings io;
        io.protocol = Setting<int>("SocketProtocol", 4);
        io.transports = Setting<std::string>("Transports", "polling,websocket");
        io.caFile = caFile;
        SocketManagerInstance::Start(MakeSocketIoFactory(io), Platform().reachability);
    }
    if (engine::Runtime* runtime = Platform().runtime) {
        runtime->AddPump([] {
            if (gHttp) gHttp->Pump();
            SocketManagerInstance::Pump();
        });
    } else {
        engine::log::Warning("Shell: no runtime to pump the network; requests will not complete");
    }
}

void InstallShell() {
    RegisterShellBehaviours();
    InstallGameShell(&TheMainGameShell());
    RegisterShellArt();
    if (!GameResources::Instance) {
        gResources = std::make_unique<GameResources>();
        gResources->RegisterWithEngine();
    }
    ShellHost host;
    host.screen = Platform().screen;
    host.application = Platform().application;
    host.preferences = Platform().preferences;
    host.buildNumber = Setting<int>("BuildNumber", 0);
    SetShellHost(host);
    StartShellNetwork();
    // The Builder type is written out because the bare function name would be passed as a plain
    // function pointer.
    engine::Resources::Register("Scenes/MainGame", engine::SceneManager::Builder(BuildMainGame));
    engine::Resources::Register("Scenes/2_Slot_3X5", engine::SceneManager::Builder(BuildSlotScene));
}

}  // namespace game
