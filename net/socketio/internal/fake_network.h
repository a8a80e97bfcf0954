// Internal, tests only: a Network whose requests and WebSockets the test answers by hand.
// Completions are queued and run in Poll(), as the real network does.
//
//   auto* net = new FakeNetwork;                   // owned by the Manager or session under test
//   net->Respond(net->LastGet(), 200, "0{...}");
//   manager.Pump();
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/utf8.h"
#include "net/socketio/internal/network.h"

namespace net::socketio::internal {

// Keeps a shared record of each request and socket, so the test can inspect it after the owner has
// dropped its handle. Respond(), Open(), Message() and Fail() only queue closures in `ready`;
// Poll() runs them in the order queued, HTTP and WebSocket mixed. Each closure checks the record
// again when it runs, so destroying a handle silences completions that are already queued.
class FakeNetwork final : public Network {
  public:
    struct Request {
        std::string method, target, body;
        std::function<void(HttpResult)> done;
        bool cancelled = false;
        bool answered = false;
        bool fireAndForget = false;
    };
    struct Socket {
        std::string target;
        WebSocketListener* listener = nullptr;
        std::vector<std::pair<std::string, bool>> sent;
        bool closed = false;  ///< the owner dropped it
        // Keeps the order of sending: {"a", text}, {"b", binary}, {"c", text} gives "a", "c".
        std::vector<std::string> TextSent() const {
            std::vector<std::string> out;
            for (const auto& [data, binary] : sent)
                if (!binary) out.push_back(data);
            return out;
        }
    };

    std::unique_ptr<HttpRequest> Http(const Endpoint&, const std::string& method, const std::string& target,
                                      std::string body, std::function<void(HttpResult)> done) override {
        auto request = std::make_shared<Request>(Request{method, target, std::move(body), std::move(done)});
        requests.push_back(request);
        return std::make_unique<Handle>(request);
    }
    void HttpFireAndForget(const Endpoint&, const std::string& target, std::string body) override {
        // With no `done`, a Respond() to this record calls nothing. Pending() and PendingCount()
        // skip it, so the test looks for it in `requests`.
        auto request = std::make_shared<Request>(Request{"POST", target, std::move(body), nullptr});
        request->fireAndForget = true;
        requests.push_back(request);
    }
    std::unique_ptr<WebSocket> OpenWebSocket(const Endpoint&, const std::string& target,
                                             WebSocketListener& listener) override {
        auto socket = std::make_shared<Socket>();
        socket->target = target;
        // Borrowed, not owned: the pointer is cleared when the handle goes or when a queued Fail()
        // runs, whichever comes first.
        socket->listener = &listener;
        sockets.push_back(socket);
        return std::make_unique<SocketHandle>(socket);
    }
    void Poll() override {
        while (!ready.empty()) {
            auto next = std::move(ready.front());
            // Popped before it runs, because a completion may queue more. Those run in this same
            // call, which returns only once the queue is empty.
            ready.pop_front();
            next();
        }
    }

    // --- the test's side
    std::shared_ptr<Request> Pending(const std::string& method) const {
        // Newest first: with two GETs outstanding and the later one answered, this returns the
        // earlier one.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if ((*it)->method == method && !(*it)->cancelled && !(*it)->answered && !(*it)->fireAndForget) return *it;
        return nullptr;
    }
    size_t PendingCount(const std::string& method) const {
        size_t n = 0;
        for (const auto& r : requests)
            if (r->method == method && !r->cancelled && !r->answered && !r->fireAndForget) ++n;
        return n;
    }
    void Respond(const std::shared_ptr<Request>& request, int status, std::string body, std::string error = {}) {
        // Set now, not in Poll(), so Pending() stops offering the request as soon as it has an
        // answer.
        request->answered = true;
        ready.push_back([request, status, body = std::move(body), error = std::move(error)]() mutable {
            if (request->cancelled || !request->done) return;
            // Moved out first: the callback may destroy its own handle, which nulls
            // `request->done` and would otherwise destroy the function while it runs.
            auto done = std::move(request->done);
            done(HttpResult{status, std::move(body), error});
        });
    }
    void Open(const std::shared_ptr<Socket>& socket) {
        ready.push_back([socket] {
            if (socket->listener) socket->listener->OnWebSocketOpen();
        });
    }
    /// Text that is not valid UTF-8 fails the socket, as the real WebSocket's check does.
    void Message(const std::shared_ptr<Socket>& socket, std::string data, bool binary = false) {
        // The failure takes the message's place in the queue, so messages queued earlier still
        // arrive before the close.
        if (!binary && !engine::utf8::IsWellFormed(data)) return Fail(socket, "text message is not valid UTF-8");
        ready.push_back([socket, data = std::move(data), binary]() mutable {
            if (socket->listener) socket->listener->OnWebSocketMessage(std::move(data), binary);
        });
    }
    void Fail(const std::shared_ptr<Socket>& socket, std::string reason) {
        ready.push_back([socket, reason = std::move(reason)] {
            if (auto* listener = socket->listener) {
                // Cleared before the call, which makes the close the listener's last: anything
                // still queued for this socket finds null and does nothing.
                socket->listener = nullptr;
                listener->OnWebSocketClosed(reason);
            }
        });
    }
    // The newest socket opened, even if already closed or failed; null before the first.
    std::shared_ptr<Socket> LastSocket() const { return sockets.empty() ? nullptr : sockets.back(); }

    std::vector<std::shared_ptr<Request>> requests;
    std::vector<std::shared_ptr<Socket>> sockets;
    std::deque<std::function<void()>> ready;

  private:
    struct Handle final : HttpRequest {
        explicit Handle(std::shared_ptr<Request> r) : request(std::move(r)) {}
        ~Handle() override {
            // A request answered but not yet polled stays uncancelled; clearing `done` below is
            // what stops its queued completion.
            request->cancelled = !request->answered;
            request->done = nullptr;
        }
        std::shared_ptr<Request> request;
    };
    struct SocketHandle final : WebSocket {
        explicit SocketHandle(std::shared_ptr<Socket> s) : socket(std::move(s)) {}
        ~SocketHandle() override {
            socket->closed = true;
            socket->listener = nullptr;
        }
        void Send(std::string data, bool binary) override { socket->sent.emplace_back(std::move(data), binary); }
        std::shared_ptr<Socket> socket;
    };
};

}  // namespace net::socketio::internal
