// Internal: the byte-moving seam under the Engine.IO session. The real implementation
// (tls_network.cpp, the only file that includes Beast) runs HTTPS requests and secure WebSockets
// on an asio io_context that Poll() drives from the frame loop; tests substitute a fake.
//
// Contract: every callback runs inside Poll() or Wait(). Destroying a handle (HttpRequest, WebSocket)
// cancels its work and guarantees that none of its callbacks runs afterwards, even when the
// handle is destroyed from inside one of its own callbacks.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/socketio/endpoint.h"

namespace net::socketio::internal {

struct TlsSettings {
    std::string caFile;       ///< PEM file of trusted CAs; empty: the system store
    KeyValues headers;        ///< extra request headers (checked by the caller)
    size_t maxBodyBytes = 0;  ///< largest response body or WebSocket message accepted
};

struct HttpResult {
    int status = 0;  ///< 0: no response (the error says why)
    std::string body;
    std::string error;
};

class HttpRequest {
  public:
    virtual ~HttpRequest() = default;  ///< cancels; the completion never runs after this
};

class WebSocketListener {
  public:
    virtual ~WebSocketListener() = default;
    virtual void OnWebSocketOpen() = 0;
    /// A text message is valid UTF-8: the WebSocket fails the connection otherwise (RFC 6455), so
    /// the layers above do not check it again.
    virtual void OnWebSocketMessage(std::string data, bool binary) = 0;
    virtual void OnWebSocketClosed(const std::string& reason) = 0;  ///< failure or close; the last call
};

class WebSocket {
  public:
    virtual ~WebSocket() = default;                        ///< closes; the listener is never called after this
    virtual void Send(std::string data, bool binary) = 0;  ///< queued in order
};

class Network {
  public:
    virtual ~Network() = default;

    virtual std::unique_ptr<HttpRequest> Http(const Endpoint& endpoint, const std::string& method,
                                              const std::string& target, std::string body,
                                              std::function<void(HttpResult)> done) = 0;
    /// A request nobody waits for (the close packet); it lives until done or the network goes.
    virtual void HttpFireAndForget(const Endpoint& endpoint, const std::string& target, std::string body) = 0;
    virtual std::unique_ptr<WebSocket> OpenWebSocket(const Endpoint& endpoint, const std::string& target,
                                                     WebSocketListener& listener) = 0;
    /// Runs completions that are ready, without blocking (the real one at most a few hundred, and
    /// stops once it has handed on about 64 KB of WebSocket messages).
    virtual void Poll() = 0;
    /// Blocks until a completion is ready or `seconds` have passed, and runs that one, so a loop
    /// with nothing else to do sleeps in the kernel instead of spinning on Poll(). A network that
    /// cannot block (a browser's, driven by its own event loop) returns at once.
    virtual void Wait(double seconds) { (void)seconds; }
};

/// The real network: TLS with peer and host name verification always on.
std::unique_ptr<Network> MakeTlsNetwork(TlsSettings settings);

}  // namespace net::socketio::internal
