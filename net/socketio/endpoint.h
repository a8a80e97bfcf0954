// The server address of a Socket.IO connection, parsed once from its URL, and the request
// targets built from it.
//
//   Endpoint endpoint;
//   std::string error;
//   ParseEndpoint("https://127.0.0.1:7443/socket.io/", endpoint, error);   // port 7443, path "/socket.io/"
//   std::string target = BuildTarget(endpoint, {{"EIO", "4"}, {"transport", "polling"}});
//
// Only https (and wss) URLs are accepted: the client never speaks plain text. The URL's path is
// the endpoint path (default "/socket.io/", always ending in "/"); its query is kept and sent with
// every request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net::socketio {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

struct Endpoint {
    std::string host;  ///< name or IP literal, without brackets
    uint16_t port = 443;
    std::string path = "/socket.io/";
    KeyValues query;  ///< from the URL, decoded
    bool hostIsIpLiteral = false;
};

bool ParseEndpoint(std::string_view url, Endpoint& out, std::string& error);

/// "path?k=v&..." with the endpoint's own query first, then `extra`, every part percent-encoded.
std::string BuildTarget(const Endpoint& endpoint, const KeyValues& extra);

std::string PercentEncode(std::string_view text);

/// True when `text` may go into an HTTP header name or value (no CR, LF or NUL).
bool IsSafeHeaderText(std::string_view text);

}  // namespace net::socketio
