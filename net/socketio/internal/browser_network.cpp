// The Engine.IO session's network in the page: the browser's WebSocket (emscripten's websocket.h)
// and its fetch for the polling transport. The browser does TLS and verifies the server with its
// own trust, so the CA file has no meaning here, and a page cannot give a WebSocket extra headers
// (they go with the polling requests only). What the browser reports between frames waits in a
// queue until Poll() hands it on, so every callback runs inside Poll() as natively.
#include <emscripten/websocket.h>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/browser/fetch_call.h"
#include "net/socketio/internal/network.h"

namespace net::socketio::internal {
namespace {

std::string Origin(const Endpoint& endpoint, const char* scheme) {
    const bool ipv6 = endpoint.host.find(':') != std::string::npos;
    std::string url = std::string(scheme) + "://" + (ipv6 ? "[" + endpoint.host + "]" : endpoint.host);
    if (endpoint.port != 443) url += ":" + std::to_string(endpoint.port);
    return url;
}

class BrowserNetwork;

// One browser report waiting for Poll(). `data` is the payload of a Message, the reason of a
// Closed, and empty for Open.
struct SocketEvent {
    enum Kind { Open, Message, Closed } kind;
    std::string data;
    bool binary = false;
};

// The static callbacks only queue events through Push(); Deliver() is where the listener hears
// them. The network keeps a plain pointer to each socket, and the destructor calls back into it,
// so the network must outlive its sockets.
class BrowserWebSocket final : public WebSocket {
  public:
    BrowserWebSocket(BrowserNetwork& network, const std::string& url, WebSocketListener& listener, size_t maxMessage);
    ~BrowserWebSocket() override;
    void Send(std::string data, bool binary) override;
    /// Hands on what arrived, up to about `budgetBytes` of messages; returns the bytes handed on.
    size_t Deliver(size_t budgetBytes);

  private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self);
    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self);
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* self);
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self);
    void Push(SocketEvent event);

    BrowserNetwork& network_;
    WebSocketListener& listener_;
    // 0 means no limit
    size_t maxMessage_;
    // stays 0 when the browser refused, which Send() and the destructor check
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    // set when the browser opens the socket, before the listener hears of it in Poll()
    bool open_ = false;
    bool closed_ = false;  ///< the close is queued: nothing after it
    std::deque<SocketEvent> events_;
    std::vector<std::string> pending_;  ///< sent before the socket opened
    // Shared so that Deliver() can hold a copy that is still readable after a listener has
    // destroyed this object.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The caller's handle. Destroying it clears the flag, which silences a completion already waiting
// in the network's queue.
class BrowserRequest final : public HttpRequest {
  public:
    ~BrowserRequest() override { *alive = false; }
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<browser::FetchCall> call;
};

class BrowserNetwork final : public Network {
  public:
    explicit BrowserNetwork(TlsSettings settings) : settings_(std::move(settings)) {}

    std::unique_ptr<HttpRequest> Http(const Endpoint& endpoint, const std::string& method, const std::string& target,
                                      std::string body, std::function<void(HttpResult)> done) override {
        auto request = std::make_unique<BrowserRequest>();
        // A request cancelled after its answer was queued must not hear it: the entry checks.
        std::weak_ptr<bool> alive = request->alive;
        request->call = browser::FetchCall::Start(
            MakeRequest(endpoint, method, target, std::move(body)),
            [this, alive, done = std::move(done)](browser::FetchResult r) mutable {
                // The answer is queued rather than passed on, because the fetch may finish between
                // frames and `done` may run only inside Poll().
                queued_.push_back([alive, done = std::move(done), r = std::move(r)]() mutable {
                    if (auto a = alive.lock(); a && *a) done(HttpResult{r.status, std::move(r.body), std::move(r.error)});
                });
            });
        return request;
    }

    void HttpFireAndForget(const Endpoint& endpoint, const std::string& target, std::string body) override {
        // No handle is returned, so the callback itself shares ownership of the call through the
        // holder. When the answer comes it is ignored and that share is released.
        auto holder = std::make_shared<std::unique_ptr<browser::FetchCall>>();
        *holder = browser::FetchCall::Start(MakeRequest(endpoint, "POST", target, std::move(body)),
                                            [holder](browser::FetchResult) mutable { holder.reset(); });
    }

    std::unique_ptr<WebSocket> OpenWebSocket(const Endpoint& endpoint, const std::string& target,
                                             WebSocketListener& listener) override {
        return std::make_unique<BrowserWebSocket>(*this, Origin(endpoint, "wss") + target, listener,
                                                  settings_.maxBodyBytes);
    }

    void Poll() override {
        // The count is taken before the loop, so a completion queued by one of these callbacks
        // waits for the next Poll() instead of prolonging this one.
        for (size_t n = queued_.size(); n > 0 && !queued_.empty(); --n) {
            auto call = std::move(queued_.front());
            queued_.pop_front();
            call();
        }
        // One budget for all sockets, spent in list order: if the first hands on 40,000 bytes,
        // 25,536 are left for the next. HTTP completions do not count against it.
        size_t budget = kMaxMessageBytesPerPoll;
        // A listener may destroy any socket (its own included) while it hears a message.
        for (size_t i = 0; i < sockets_.size() && budget > 0; ++i) {
            BrowserWebSocket* socket = sockets_[i];
            const size_t used = socket->Deliver(budget);
            // `socket` may be dangling by now, so only the returned count is used. Deliver() can
            // overshoot by part of a message, and the unsigned subtraction would then wrap round;
            // hence the clamp to 0.
            budget = used >= budget ? 0 : budget - used;
        }
    }

    void Add(BrowserWebSocket* socket) { sockets_.push_back(socket); }
    void Remove(BrowserWebSocket* socket) { std::erase(sockets_, socket); }

  private:
    static constexpr size_t kMaxMessageBytesPerPoll = 64 * 1024;

    browser::FetchRequest MakeRequest(const Endpoint& endpoint, const std::string& method, const std::string& target,
                                      std::string body) const {
        browser::FetchRequest r;
        r.method = method;
        r.url = Origin(endpoint, "https") + target;
        r.headers = settings_.headers;
        // A body passed with any other method is dropped.
        if (method == "POST") {
            r.headers.emplace_back("Content-Type", "text/plain;charset=UTF-8");
            r.body = std::move(body);
        }
        // With 0 the FetchRequest keeps its own default, whereas a WebSocket given 0 has no limit.
        if (settings_.maxBodyBytes) r.maxBodyBytes = settings_.maxBodyBytes;
        return r;
    }

    TlsSettings settings_;
    std::deque<std::function<void()>> queued_;
    // not owned; each socket adds and removes itself
    std::vector<BrowserWebSocket*> sockets_;
};

BrowserWebSocket::BrowserWebSocket(BrowserNetwork& network, const std::string& url, WebSocketListener& listener,
                                   size_t maxMessage)
    : network_(network), listener_(listener), maxMessage_(maxMessage) {
    // Registered before the socket is created, so that even a refusal, queued below, reaches the
    // listener through Poll() and not from inside this constructor.
    network_.Add(this);
    EmscriptenWebSocketCreateAttributes attr;
    emscripten_websocket_init_create_attributes(&attr);
    attr.url = url.c_str();
    attr.protocols = nullptr;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attr);
    if (socket <= 0) {
        Push({SocketEvent::Closed, "the browser refused to open a WebSocket to " + url});
        return;
    }
    socket_ = socket;
    // The browser reports events only after control returns to its event loop, so nothing is
    // missed between creating the socket and setting these.
    emscripten_websocket_set_onopen_callback(socket_, this, &OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, &OnMessage);
    emscripten_websocket_set_onerror_callback(socket_, this, &OnError);
    emscripten_websocket_set_onclose_callback(socket_, this, &OnClose);
}

// Clearing the flag stops a Deliver() that is running further up the stack, and Remove() keeps
// Poll() from reaching this pointer again. Events still queued go with the object, unheard.
BrowserWebSocket::~BrowserWebSocket() {
    *alive_ = false;
    network_.Remove(this);
    if (socket_ > 0) {
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);  // drops the callbacks too
    }
}

void BrowserWebSocket::Send(std::string data, bool binary) {
    // Once a close is queued, data is dropped silently, even if the listener has not yet heard of
    // that close.
    if (closed_ || socket_ <= 0) return;
    if (!open_) {
        pending_.push_back(std::move(data));  // only text is sent before the open (Engine.IO probes)
        return;
    }
    if (binary)
        emscripten_websocket_send_binary(socket_, data.data(), static_cast<uint32_t>(data.size()));
    else
        emscripten_websocket_send_utf8_text(socket_, data.c_str());
}

// The first Closed wins and shuts the queue, which makes OnWebSocketClosed the listener's last
// call. When the browser reports an error and then a close, the listener hears only "WebSocket
// error".
void BrowserWebSocket::Push(SocketEvent event) {
    if (closed_) return;
    closed_ = event.kind == SocketEvent::Closed;
    events_.push_back(std::move(event));
}

EM_BOOL BrowserWebSocket::OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* s = static_cast<BrowserWebSocket*>(self);
    s->open_ = true;
    // What waited is sent before any later Send() can go out directly, so the order of sending is
    // kept.
    for (std::string& text : std::exchange(s->pending_, {})) emscripten_websocket_send_utf8_text(s->socket_, text.c_str());
    s->Push({SocketEvent::Open, {}});
    return EM_TRUE;
}

EM_BOOL BrowserWebSocket::OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
    auto* s = static_cast<BrowserWebSocket*>(self);
    // A text message arrives with its terminating NUL counted.
    size_t n = e->numBytes;
    // The text "abc" arrives as 4 bytes and is cut to 3. This comes before the size check, so a
    // text of exactly the limit is accepted.
    if (e->isText && n > 0 && e->data[n - 1] == 0) --n;
    if (s->maxMessage_ && n > s->maxMessage_) {
        // Messages queued earlier are still delivered before this close; later ones are discarded
        // by Push().
        s->Push({SocketEvent::Closed, "message larger than " + std::to_string(s->maxMessage_) + " bytes"});
        return EM_TRUE;
    }
    // Copied, because the browser's buffer is valid only during this callback.
    s->Push({SocketEvent::Message, std::string(reinterpret_cast<const char*>(e->data), n), !e->isText});
    return EM_TRUE;
}

EM_BOOL BrowserWebSocket::OnError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
    static_cast<BrowserWebSocket*>(self)->Push({SocketEvent::Closed, "WebSocket error"});
    return EM_TRUE;
}

EM_BOOL BrowserWebSocket::OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
    // For example "WebSocket closed (1006)", or "WebSocket closed (1000, bye)" when the server
    // gave a reason.
    std::string reason = "WebSocket closed (" + std::to_string(e->code) + (e->reason[0] ? std::string(", ") + e->reason : "") + ")";
    static_cast<BrowserWebSocket*>(self)->Push({SocketEvent::Closed, std::move(reason)});
    return EM_TRUE;
}

size_t BrowserWebSocket::Deliver(size_t budgetBytes) {
    size_t used = 0;
    // A listener may destroy this socket: nothing of it is touched once that happened.
    std::shared_ptr<bool> alive = alive_;
    // The flag is tested first, since events_ is gone if the last call destroyed this socket. The
    // budget is checked before a message and not against its size: with 1,000 bytes left, a
    // 5,000-byte message is still delivered whole, so a large one can never get stuck.
    while (*alive && !events_.empty() && used < budgetBytes) {
        // Moved into a local and popped before the listener runs, so the event survives the
        // destruction of the queue. Its size is added before the data is moved away.
        SocketEvent e = std::move(events_.front());
        events_.pop_front();
        used += e.data.size();
        switch (e.kind) {
            case SocketEvent::Open:
                listener_.OnWebSocketOpen();
                break;
            case SocketEvent::Message:
                listener_.OnWebSocketMessage(std::move(e.data), e.binary);
                break;
            case SocketEvent::Closed:
                listener_.OnWebSocketClosed(e.data);
                return used;
        }
    }
    return used;
}

}  // namespace

// Defines the same factory as tls_network.cpp, so a program can link only one of the two. A
// maxBodyBytes of 0 is kept as it is here, while the native network replaces it with 16 MiB.
std::unique_ptr<Network> MakeTlsNetwork(TlsSettings settings) {
    return std::make_unique<BrowserNetwork>(std::move(settings));
}

}  // namespace net::socketio::internal
