/*
 * Adapts the Socket.IO client to the game's SocketConnection interface. The factory turns the
 * game's options and the command-line settings into client options, then builds one connection per
 * call. Events, emits and pumping go straight to the manager, while a separate tally by event name
 * answers the handler counts without asking it.
 */
#include "core/socketio_connection.h"

#include <map>
#include <string>

#include "engine/platform/log.h"
#include "net/socketio/manager.h"
// Manager's default Environment owns a unique_ptr to this type; destroying it needs the type.
#include "net/socketio/internal/network.h"

namespace game {

namespace {

class SocketIoConnection final : public SocketConnection {
  public:
    SocketIoConnection(const std::string& url, net::socketio::Options options) : manager_(url, std::move(options)) {}

    void On(std::string_view event, SocketHandler handler) override {
        manager_.On(event, [h = std::move(handler)](const net::socketio::Arguments& args) {
            h(SocketArgs::View(args.Json(), args.LastParsed()));
        });
        // Counts registrations, not distinct events: two On calls for "notify" give 2, and a
        // single Off for it drops both.
        ++handlers_[std::string(event)];
    }
    void Off(std::string_view event) override {
        manager_.Off(event);
        handlers_.erase(std::string(event));
    }
    std::size_t HandlerCount() const override {
        std::size_t n = 0;
        for (const auto& [event, count] : handlers_) n += count;
        return n;
    }
    std::vector<std::pair<std::string, std::size_t>> HandlerCounts() const override {
        // The map's order makes the list sorted by event name, not by registration.
        return {handlers_.begin(), handlers_.end()};
    }
    void Emit(std::string_view event, std::string_view jsonArgument) override {
        manager_.Emit(event, net::socketio::Arguments{jsonArgument});
    }
    bool IsOpen() const override { return manager_.IsOpen(); }
    void Pump() override { manager_.Pump(); }

  private:
    net::socketio::Manager manager_;
    std::map<std::string, std::size_t> handlers_;  ///< by event name, as On and Off change them
};

}  // namespace

SocketManagerInstance::Factory MakeSocketIoFactory(SocketIoSettings settings) {
    // Settings are captured by value, so the factory stays usable after MakeSocketIoFactory
    // returns.
    return [settings](const std::string& url, const SocketOptions& game) -> std::unique_ptr<SocketConnection> {
        net::socketio::Options options;
        options.reconnection = game.reconnection;
        options.autoConnect = game.autoConnect;
        // Milliseconds become seconds; the floating divisor keeps fractions, so 2500 gives 2.5.
        options.timeout = game.timeoutMs / 1000.0;
        // Any value but 3 silently becomes 4, unlike a bad transport list, which is logged.
        options.protocol = settings.protocol == 3 ? 3 : 4;
        options.caFile = settings.caFile;
        if (!net::socketio::ParseTransports(settings.transports, options.transports)) {
            engine::log::Error("Unknown socket transports \"" + settings.transports +
                               "\": use polling, websocket or polling,websocket. Using polling,websocket.");
            options.transports = net::socketio::Transports::PollingThenWebSocket;
        }
        return std::make_unique<SocketIoConnection>(url, std::move(options));
    };
}

}  // namespace game
