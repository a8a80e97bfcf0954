// An in-process SocketConnection for tests of screens and tables: it records what is emitted and
// raises events by hand, exactly as the real connection would during the network pump.
//
//   auto fake = std::make_unique<FakeSocketConnection>();
//   FakeSocketConnection* socket = fake.get();
//   SocketManagerInstance::Start([&](auto&, auto&) { return std::move(fake); });
//   socket->Raise("notify", R"({"uid":"u1","e":"look","args":{}})");
//   EXPECT_EQ(socket->Emitted().back().argument, R"({"uid":"u1",...})");
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/socket_connection.h"

namespace game {

class FakeSocketConnection : public SocketConnection {
  public:
    struct Sent {
        std::string event;
        std::string argument;
    };

    void On(std::string_view event, SocketHandler handler) override {
        handlers_.push_back({std::string(event), std::move(handler)});
    }
    void Off(std::string_view event) override {
        for (auto& h : handlers_) {
            if (h.first == event) h.second = nullptr;
        }
    }
    void Emit(std::string_view event, std::string_view jsonArgument) override {
        emitted_.push_back({std::string(event), std::string(jsonArgument)});
    }
    bool IsOpen() const override { return open_; }

    void SetOpen(bool open) { open_ = open; }
    /// Runs every handler of `event` with `args`, in the order they were added. Handlers added
    /// meanwhile wait for the next event; handlers removed meanwhile are skipped.
    /// As the real connection does for the usual event, a lone payload comes with its parse.
    void Raise(std::string_view event, SocketArgs args = {}) {
        net::json::JsonDocument doc;
        net::json::JsonTape tape;
        if (args.size() == 1 && doc.Parse(args[0])) doc.Keep(tape);
        const SocketArgs view = SocketArgs::View(std::span<const std::string>(args.begin(), args.size()), tape.Root());
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].first != event || !handlers_[i].second) continue;
            SocketHandler handler = handlers_[i].second;
            handler(view);
        }
    }
    void Raise(std::string_view event, std::string payload) { Raise(event, SocketArgs{std::move(payload)}); }
    std::size_t HandlerCount() const override {
        std::size_t n = 0;
        for (const auto& h : handlers_) n += h.second ? 1 : 0;
        return n;
    }
    /// Handlers currently subscribed to `event`.
    std::size_t HandlerCount(std::string_view event) const {
        std::size_t n = 0;
        for (const auto& h : handlers_) n += (h.first == event && h.second) ? 1 : 0;
        return n;
    }

    const std::vector<Sent>& Emitted() const { return emitted_; }
    void ClearEmitted() { emitted_.clear(); }

  private:
    std::vector<std::pair<std::string, SocketHandler>> handlers_;
    std::vector<Sent> emitted_;
    bool open_ = false;
};

}  // namespace game
