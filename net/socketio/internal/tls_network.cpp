// The only translation unit that includes Beast (it is slow to compile): HTTPS requests with a
// small keep-alive pool, and secure WebSockets, on one io_context that Poll() drives without
// blocking. Asynchronous operations hold their connection by shared_ptr, so a handle can go at
// any time; destroying the io_context discards whatever is still pending.
//
// Sections: [tls] connect and verify  [http] requests and pool  [ws] WebSockets  [network]
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <optional>

#include "net/socketio/internal/network.h"
#include "net/socketio/packets.h"

namespace net::socketio::internal {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

class TlsNetwork;

std::string HostHeader(const Endpoint& endpoint) {
    bool ipv6 = endpoint.host.find(':') != std::string::npos;
    std::string host = ipv6 ? "[" + endpoint.host + "]" : endpoint.host;
    if (endpoint.port != 443) host += ":" + std::to_string(endpoint.port);
    return host;
}

std::string Describe(const beast::error_code& ec) {
    std::string text = ec.message();
    if (ec.category() == asio::error::get_ssl_category()) {
        char buffer[256];
        ERR_error_string_n(static_cast<unsigned long>(ec.value()), buffer, sizeof buffer);
        text = std::string("TLS: ") + buffer;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// [tls]

// Resolves (unless the host is an IP literal), connects, and runs the TLS handshake with peer
// and host name verification. `keep` holds the owner alive across the steps.
template <typename Owner>
void ConnectTls(std::shared_ptr<Owner> keep, TlsStream& stream, tcp::resolver& resolver, const Endpoint& endpoint,
                std::function<void(beast::error_code)> done) {
    stream.set_verify_mode(ssl::verify_peer);
    stream.set_verify_callback(ssl::host_name_verification(endpoint.host));
    // SNI carries names only, never IP literals.
    if (!endpoint.hostIsIpLiteral) SSL_set_tlsext_host_name(stream.native_handle(), endpoint.host.c_str());

    auto handshake = [keep, &stream, done](beast::error_code ec) {
        if (ec) return done(ec);
        beast::error_code ignored;
        beast::get_lowest_layer(stream).socket().set_option(tcp::no_delay(true), ignored);
        stream.async_handshake(ssl::stream_base::client, [keep, done](beast::error_code ec2) { done(ec2); });
    };
    if (endpoint.hostIsIpLiteral) {
        beast::error_code ec;
        auto address = asio::ip::make_address(endpoint.host, ec);
        if (ec) return done(ec);
        beast::get_lowest_layer(stream).async_connect(tcp::endpoint(address, endpoint.port), handshake);
        return;
    }
    resolver.async_resolve(endpoint.host, std::to_string(endpoint.port),
                           [keep, &stream, handshake, done](beast::error_code ec, tcp::resolver::results_type results) {
                               if (ec) return done(ec);
                               beast::get_lowest_layer(stream).async_connect(
                                   results,
                                   [handshake](beast::error_code ec2, const tcp::endpoint&) { handshake(ec2); });
                           });
}

// ---------------------------------------------------------------------------------------------
// [http]

struct RequestState {
    Endpoint endpoint;
    http::request<http::string_body> request;
    std::function<void(HttpResult)> done;
    bool cancelled = false;
    bool retried = false;
    std::shared_ptr<class HttpConnection> connection;
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    HttpConnection(TlsNetwork& network, asio::io_context& io, ssl::context& ctx, const Endpoint& endpoint)
        : network_(network), stream_(io, ctx), resolver_(io), endpoint_(endpoint) {}

    const Endpoint& EndpointOf() const { return endpoint_; }

    void Run(std::shared_ptr<RequestState> state);
    void Abort() {
        state_.reset();
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

  private:
    void Write();
    void Finish(beast::error_code ec);

    TlsNetwork& network_;
    TlsStream stream_;
    tcp::resolver resolver_;
    Endpoint endpoint_;
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::string_body>> parser_;
    std::shared_ptr<RequestState> state_;
    bool connected_ = false;
    bool reused_ = false;  ///< this request runs on a connection taken from the pool
};

// ---------------------------------------------------------------------------------------------
// [ws]

class WsConnection : public std::enable_shared_from_this<WsConnection> {
  public:
    WsConnection(asio::io_context& io, ssl::context& ctx, const Endpoint& endpoint, std::string target,
                 const TlsSettings& settings, WebSocketListener& listener)
        : ws_(io, ctx), resolver_(io), endpoint_(endpoint), target_(std::move(target)), listener_(&listener) {
        ws_.read_message_max(settings.maxBodyBytes);
        ws_.auto_fragment(false);
        KeyValues headers = settings.headers;
        ws_.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers) request.set(name, value);
        }));
    }

    void Start() {
        auto self = shared_from_this();
        ConnectTls(self, ws_.next_layer(), resolver_, endpoint_, [self](beast::error_code ec) {
            if (ec) return self->Finish(Describe(ec));
            if (self->detached_) return self->Finish("closed");
            self->ws_.async_handshake(HostHeader(self->endpoint_), self->target_, [self](beast::error_code ec2) {
                if (ec2) return self->Finish(Describe(ec2));
                self->open_ = true;
                if (self->detached_) return self->BeginClose();
                self->Read();
                self->WriteNext();
                if (self->listener_) self->listener_->OnWebSocketOpen();
            });
        });
    }

    void Send(std::string data, bool binary) {
        writes_.emplace_back(std::move(data), binary);
        if (open_ && !writing_) WriteNext();
    }

    // The owner is gone: flush what it queued, then close politely, never calling it again.
    void Detach() {
        listener_ = nullptr;
        detached_ = true;
        if (!open_) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
            return;
        }
        if (!writing_) BeginClose();
    }

  private:
    void Read() {
        auto self = shared_from_this();
        ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Finish(ec == websocket::error::closed ? "closed by the server" : Describe(ec));
            // The one copy of a message: into a string with room for kJsonPadding, which then
            // travels up to the event's argument without being copied again.
            auto bytes = self->buffer_.data();
            std::string data;
            data.reserve(bytes.size() + kJsonPadding);
            data.append(static_cast<const char*>(bytes.data()), bytes.size());
            self->buffer_.consume(self->buffer_.size());
            bool binary = self->ws_.got_binary();
            if (self->listener_) self->listener_->OnWebSocketMessage(std::move(data), binary);
            if (!self->finished_) self->Read();
        });
    }

    void WriteNext() {
        if (writes_.empty() || finished_) {
            if (detached_ && !finished_) BeginClose();
            return;
        }
        writing_ = true;
        ws_.binary(writes_.front().second);
        auto self = shared_from_this();
        ws_.async_write(asio::buffer(writes_.front().first), [self](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (ec) return self->Finish(Describe(ec));
            self->writes_.pop_front();
            self->WriteNext();
        });
    }

    void BeginClose() {
        if (closing_ || finished_) return;
        closing_ = true;
        auto self = shared_from_this();
        ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().close(ignored);
            self->Finish("closed");
        });
    }

    void Finish(const std::string& reason) {
        if (finished_) return;
        finished_ = true;
        writes_.clear();
        beast::error_code ignored;
        if (!closing_) beast::get_lowest_layer(ws_).socket().close(ignored);
        WebSocketListener* listener = listener_;
        listener_ = nullptr;
        if (listener) listener->OnWebSocketClosed(reason);
    }

    websocket::stream<TlsStream> ws_;
    tcp::resolver resolver_;
    Endpoint endpoint_;
    std::string target_;
    WebSocketListener* listener_;
    beast::flat_buffer buffer_;
    std::deque<std::pair<std::string, bool>> writes_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool detached_ = false;
};

class WebSocketHandle final : public WebSocket {
  public:
    explicit WebSocketHandle(std::shared_ptr<WsConnection> connection) : connection_(std::move(connection)) {}
    ~WebSocketHandle() override { connection_->Detach(); }
    void Send(std::string data, bool binary) override { connection_->Send(std::move(data), binary); }

  private:
    std::shared_ptr<WsConnection> connection_;
};

// ---------------------------------------------------------------------------------------------
// [network]

class HttpHandle final : public HttpRequest {
  public:
    explicit HttpHandle(std::shared_ptr<RequestState> state) : state_(std::move(state)) {}
    ~HttpHandle() override {
        state_->cancelled = true;
        state_->done = nullptr;
        if (auto connection = std::move(state_->connection)) connection->Abort();
    }

  private:
    std::shared_ptr<RequestState> state_;
};

class TlsNetwork final : public Network {
  public:
    explicit TlsNetwork(TlsSettings settings) : ctx_(ssl::context::tls_client), settings_(std::move(settings)) {
        ctx_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        ctx_.set_verify_mode(ssl::verify_peer);
        beast::error_code ec;
        if (settings_.caFile.empty()) {
            ctx_.set_default_verify_paths(ec);
            if (ec) caError_ = "cannot load the system CA store: " + ec.message();
        } else {
            ctx_.load_verify_file(settings_.caFile, ec);
            if (ec) caError_ = "cannot read the CA file " + settings_.caFile + ": " + Describe(ec);
        }
        if (settings_.maxBodyBytes == 0) settings_.maxBodyBytes = 16 * 1024 * 1024;
    }

    ~TlsNetwork() override {
        for (auto& connection : idle_) connection->Abort();
        idle_.clear();
    }

    std::unique_ptr<HttpRequest> Http(const Endpoint& endpoint, const std::string& method, const std::string& target,
                                      std::string body, std::function<void(HttpResult)> done) override {
        auto state = MakeRequest(endpoint, method, target, std::move(body));
        state->done = std::move(done);
        Start(state);
        return std::make_unique<HttpHandle>(state);
    }

    void HttpFireAndForget(const Endpoint& endpoint, const std::string& target, std::string body) override {
        Start(MakeRequest(endpoint, "POST", target, std::move(body)));
    }

    std::unique_ptr<WebSocket> OpenWebSocket(const Endpoint& endpoint, const std::string& target,
                                             WebSocketListener& listener) override {
        if (!caError_.empty()) {
            // Reported through the listener, later, like any other connection failure.
            auto failed = std::make_unique<FailedWebSocket>();
            asio::post(io_, [alive = failed->alive, l = &listener, error = caError_] {
                if (*alive) l->OnWebSocketClosed(error);
            });
            return failed;
        }
        auto connection = std::make_shared<WsConnection>(io_, ctx_, endpoint, target, settings_, listener);
        connection->Start();
        return std::make_unique<WebSocketHandle>(connection);
    }

    // A bounded number of completions per call: a flooding server must not keep the frame, or
    // the memory of undelivered events, growing; what is left waits in the kernel's buffers.
    void Poll() override {
        io_.restart();
        for (int i = 0; i < kMaxCompletionsPerPoll; ++i) {
            if (io_.poll_one() == 0) break;
        }
    }

    // Called by a connection whose response said keep-alive.
    void ReturnToPool(std::shared_ptr<HttpConnection> connection) {
        if (idle_.size() >= kMaxIdle) return;
        idle_.push_back(std::move(connection));
    }

    // A request that failed on a pooled connection (the server may have closed it meanwhile) is
    // tried once more on a fresh one.
    void Retry(std::shared_ptr<RequestState> state) {
        state->retried = true;
        auto connection = std::make_shared<HttpConnection>(*this, io_, ctx_, state->endpoint);
        state->connection = connection;
        connection->Run(std::move(state));
    }

  private:
    static constexpr size_t kMaxIdle = 4;
    static constexpr int kMaxCompletionsPerPoll = 256;

    // A WebSocket that never opened (the CA file could not be read).
    struct FailedWebSocket final : WebSocket {
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        ~FailedWebSocket() override { *alive = false; }
        void Send(std::string, bool) override {}
    };

    std::shared_ptr<RequestState> MakeRequest(const Endpoint& endpoint, const std::string& method,
                                              const std::string& target, std::string body) {
        auto state = std::make_shared<RequestState>();
        state->endpoint = endpoint;
        auto& request = state->request;
        request.method(method == "POST" ? http::verb::post : http::verb::get);
        request.target(target);
        request.version(11);
        request.set(http::field::host, HostHeader(endpoint));
        request.set(http::field::accept, "*/*");
        for (const auto& [name, value] : settings_.headers) request.set(name, value);
        if (request.method() == http::verb::post) {
            request.set(http::field::content_type, "text/plain;charset=UTF-8");
            request.body() = std::move(body);
        }
        request.keep_alive(true);
        request.prepare_payload();
        return state;
    }

    void Start(std::shared_ptr<RequestState> state) {
        if (!caError_.empty()) {
            asio::post(io_, [state, error = caError_] {
                if (state->cancelled) return;
                if (auto done = std::move(state->done)) done(HttpResult{0, {}, error});
            });
            return;
        }
        std::shared_ptr<HttpConnection> connection;
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            const Endpoint& e = (*it)->EndpointOf();
            if (e.host == state->endpoint.host && e.port == state->endpoint.port) {
                connection = std::move(*it);
                idle_.erase(it);
                break;
            }
        }
        if (!connection) connection = std::make_shared<HttpConnection>(*this, io_, ctx_, state->endpoint);
        state->connection = connection;
        connection->Run(std::move(state));
    }

    // First: destroyed last, after everything that uses it. One thread runs it (the frame loop),
    // which spares the scheduler its cross-thread wake-ups.
    asio::io_context io_{1};
    ssl::context ctx_;
    TlsSettings settings_;
    std::string caError_;
    std::vector<std::shared_ptr<HttpConnection>> idle_;

  public:
    size_t MaxBody() const { return settings_.maxBodyBytes; }
};

void HttpConnection::Run(std::shared_ptr<RequestState> state) {
    state_ = std::move(state);
    reused_ = connected_;
    if (connected_) return Write();
    auto self = shared_from_this();
    ConnectTls(self, stream_, resolver_, endpoint_, [self](beast::error_code ec) {
        if (ec) return self->Finish(ec);
        self->connected_ = true;
        self->Write();
    });
}

void HttpConnection::Write() {
    if (!state_) return;
    auto self = shared_from_this();
    http::async_write(stream_, state_->request, [self](beast::error_code ec, std::size_t) {
        if (ec) return self->Finish(ec);
        self->parser_.emplace();
        self->parser_->body_limit(self->network_.MaxBody());
        http::async_read(self->stream_, self->buffer_, *self->parser_,
                         [self](beast::error_code ec2, std::size_t) { self->Finish(ec2); });
    });
}

void HttpConnection::Finish(beast::error_code ec) {
    std::shared_ptr<RequestState> state = std::move(state_);
    if (!state || state->cancelled) return;
    state->connection.reset();
    if (ec) {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().close(ignored);
        bool stale = reused_ && !state->retried && ec != asio::error::operation_aborted;
        connected_ = false;
        if (stale) return network_.Retry(std::move(state));
        if (auto done = std::move(state->done)) done(HttpResult{0, {}, Describe(ec)});
        return;
    }
    auto response = parser_->release();
    HttpResult result{static_cast<int>(response.result_int()), std::move(response.body()), {}};
    if (response.keep_alive())
        network_.ReturnToPool(shared_from_this());
    else
        connected_ = false;
    if (state->done) {
        auto done = std::move(state->done);
        done(std::move(result));
    }
}

}  // namespace

std::unique_ptr<Network> MakeTlsNetwork(TlsSettings settings) {
    return std::make_unique<TlsNetwork>(std::move(settings));
}

}  // namespace net::socketio::internal
