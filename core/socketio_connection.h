// The real SocketConnection: our Socket.IO client (net/socketio) behind the game's interface.
//
//   SocketIoSettings dev{.protocol = 4, .transports = "polling,websocket", .caFile = "dev-ca.pem"};
//   SocketManagerInstance::Start(MakeSocketIoFactory(dev), &reachability);
//
// The game's options (reconnection on, auto-connect, 5000 ms connect time-out) come from
// SocketOptions; the settings here are the development overrides of the command line. Emits
// made while the connection is down are dropped by the client with a warning: the game keeps no
// queue and repeats no request.
#pragma once

#include <memory>
#include <string>

#include "core/socket_manager.h"

namespace game {

struct SocketIoSettings {
    int protocol = 4;                              ///< Engine.IO protocol: 4, or 3 for Socket.IO 2 servers
    std::string transports = "polling,websocket";  ///< "polling", "websocket" or "polling,websocket"
    std::string caFile;                            ///< PEM bundle to trust; empty: the system store
};

/// A factory for SocketManagerInstance::Start that makes net/socketio connections. Unusable
/// settings (an unknown transport list) log an error and fall back to the default.
SocketManagerInstance::Factory MakeSocketIoFactory(SocketIoSettings settings = {});

}  // namespace game
