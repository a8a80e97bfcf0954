// The only translation unit that includes Beast (it is slow to compile): HTTPS requests with a
// small keep-alive pool, and secure WebSockets, on one io_context that Poll() drives without
// blocking. Asynchronous operations hold their connection by shared_ptr, so a handle can go at
// any time; destroying the io_context discards whatever is still pending.
//
// Sections: [tls] connect and verify  [http] requests and pool  [ws] WebSockets  [network]
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "net/socketio/internal/network.h"
#include "net/socketio/internal/websocket_frames.h"
#include "net/socketio/packets.h"
#include "net/tls/system_trust.h"

namespace net::socketio::internal {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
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

tcp::socket& SocketOf(beast::tcp_stream& stream) {
    return stream.socket();
}
tcp::socket& SocketOf(tcp::socket& socket) {
    return socket;
}

// The system's trust store, as OpenSSL's default verify paths make it (the CA bundle file, the
// hashed certificate directory, the directory as a store), but without the bundle where the
// system's directory stands in for it (net/tls/system_trust.h). False when OpenSSL cannot add a
// lookup (no memory): a missing file or directory is no error, as with the defaults.
bool UseSystemTrustStore(SSL_CTX* ctx) {
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    if (tls::ChooseSystemTrust(X509_get_default_cert_file(), X509_get_default_cert_dir()) == tls::SystemTrust::Bundle) {
        X509_LOOKUP* file = X509_STORE_add_lookup(store, X509_LOOKUP_file());
        if (!file) return false;
        X509_LOOKUP_load_file(file, nullptr, X509_FILETYPE_DEFAULT);
    }
    X509_LOOKUP* dir = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    if (!dir) return false;
    X509_LOOKUP_add_dir(dir, nullptr, X509_FILETYPE_DEFAULT);
    X509_LOOKUP* uri = X509_STORE_add_lookup(store, X509_LOOKUP_store());
    if (!uri) return false;
    X509_LOOKUP_add_store(uri, nullptr);
    ERR_clear_error();
    return true;
}

// Resolves (unless the host is an IP literal), connects, and runs the TLS handshake with peer
// and host name verification. `keep` holds the owner alive across the steps.
template <typename Owner, typename Stream>
void ConnectTls(std::shared_ptr<Owner> keep, Stream& stream, tcp::resolver& resolver, const Endpoint& endpoint,
                std::function<void(beast::error_code)> done) {
    stream.set_verify_mode(ssl::verify_peer);
    stream.set_verify_callback(ssl::host_name_verification(endpoint.host));
    // SNI carries names only, never IP literals.
    if (!endpoint.hostIsIpLiteral) SSL_set_tlsext_host_name(stream.native_handle(), endpoint.host.c_str());

    tcp::socket& socket = SocketOf(beast::get_lowest_layer(stream));
    auto handshake = [keep, &stream, &socket, done](beast::error_code ec) {
        if (ec) return done(ec);
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        stream.async_handshake(ssl::stream_base::client, [keep, done](beast::error_code ec2) { done(ec2); });
    };
    if (endpoint.hostIsIpLiteral) {
        beast::error_code ec;
        auto address = asio::ip::make_address(endpoint.host, ec);
        if (ec) return done(ec);
        socket.async_connect(tcp::endpoint(address, endpoint.port), handshake);
        return;
    }
    resolver.async_resolve(endpoint.host, std::to_string(endpoint.port),
                           [keep, &socket, handshake, done](beast::error_code ec, tcp::resolver::results_type results) {
                               if (ec) return done(ec);
                               asio::async_connect(
                                   socket, results,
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

// Our own framing over the TLS stream rather than Beast's WebSocket stream: Beast reads a message
// through a 1,536-byte buffer, so a 1.6 KB event took two TLS reads and several completions. Here
// one read takes whatever TLS has decrypted (up to a whole record) into a 64 KB buffer and every
// frame in it is decoded in that one completion; queued sends leave in one TLS write.
class WsConnection : public std::enable_shared_from_this<WsConnection> {
  public:
    WsConnection(asio::io_context& io, ssl::context& ctx, const Endpoint& endpoint, std::string target,
                 const TlsSettings& settings, WebSocketListener& listener, size_t& polledMessageBytes)
        : stream_(io, ctx),
          resolver_(io),
          endpoint_(endpoint),
          target_(std::move(target)),
          headers_(settings.headers),
          listener_(&listener),
          reader_(settings.maxBodyBytes),
          polledMessageBytes_(polledMessageBytes),
          readBuffer_(std::make_unique<char[]>(kReadBufferBytes)) {}

    void Start() {
        auto self = shared_from_this();
        ConnectTls(self, stream_, resolver_, endpoint_, [self](beast::error_code ec) {
            if (ec) return self->Fail(Describe(ec));
            if (self->detached_) return self->Fail("closed");
            self->Upgrade();
        });
    }

    void Send(std::string data, bool binary) { Queue(binary ? WsOpcode::Binary : WsOpcode::Text, data); }

    // The owner is gone: flush what it queued, then close politely, never calling it again.
    void Detach() {
        listener_ = nullptr;
        detached_ = true;
        if (!open_) return CloseSocket();
        QueueClose(ClosePayload(kCloseNormal));
    }

  private:
    static constexpr size_t kReadBufferBytes = 64 * 1024;
    static constexpr uint16_t kCloseNormal = 1000;

    void Upgrade() {
        unsigned char nonce[16];
        if (RAND_bytes(nonce, sizeof nonce) != 1) return Fail("no random bytes for the WebSocket key");
        key_ = Base64Encode(std::string_view(reinterpret_cast<const char*>(nonce), sizeof nonce));
        request_.method(http::verb::get);
        request_.target(target_);
        request_.version(11);
        request_.set(http::field::host, HostHeader(endpoint_));
        request_.set(http::field::upgrade, "websocket");
        request_.set(http::field::connection, "Upgrade");
        request_.set(http::field::sec_websocket_key, key_);
        request_.set(http::field::sec_websocket_version, "13");
        for (const auto& [name, value] : headers_) request_.set(name, value);
        auto self = shared_from_this();
        http::async_write(stream_, request_, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Fail(Describe(ec));
            self->response_.emplace();
            self->response_->body_limit(kReadBufferBytes);
            http::async_read(self->stream_, self->handshakeBuffer_, *self->response_,
                             [self](beast::error_code ec2, std::size_t) { self->OnUpgraded(ec2); });
        });
    }

    void OnUpgraded(beast::error_code ec) {
        if (ec) return Fail(Describe(ec));
        const auto& response = response_->get();
        if (response.result() != http::status::switching_protocols)
            return Fail("WebSocket upgrade refused: HTTP " + std::to_string(response.result_int()));
        if (!beast::iequals(response[http::field::upgrade], "websocket") ||
            !http::token_list(response[http::field::connection]).exists("upgrade") ||
            response[http::field::sec_websocket_accept] != WebSocketAccept(key_))
            return Fail("WebSocket upgrade answered without the right headers");
        response_.reset();
        // Bytes read past the response are already frames. The buffer's limit keeps them within
        // the read buffer.
        auto rest = handshakeBuffer_.data();
        std::memcpy(readBuffer_.get(), rest.data(), rest.size());
        end_ = rest.size();
        handshakeBuffer_ = beast::flat_buffer(kReadBufferBytes);
        open_ = true;
        if (detached_) {
            QueueClose(ClosePayload(kCloseNormal));
        } else {
            WriteNext();
            if (listener_) listener_->OnWebSocketOpen();
        }
        Process();
        ReadMore();
    }

    void ReadMore() {
        if (socketClosed_) return;
        // What is left unread is less than one header or one control frame: move it to the front.
        if (begin_ > 0) {
            std::memmove(readBuffer_.get(), readBuffer_.get() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        auto self = shared_from_this();
        stream_.async_read_some(asio::buffer(readBuffer_.get() + end_, kReadBufferBytes - end_),
                                [self](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->Fail(Describe(ec));
                                    self->end_ += n;
                                    self->Process();
                                    self->ReadMore();
                                });
    }

    // Decodes what the buffer holds and acts on it in order; a protocol violation fails the
    // connection after the messages before it are delivered.
    void Process() {
        if (end_ == begin_) return;
        size_t used = 0;
        std::string error;
        messages_.clear();
        bool ok = reader_.Read(std::string_view(readBuffer_.get() + begin_, end_ - begin_), used, messages_, error);
        begin_ += used;
        if (begin_ == end_) begin_ = end_ = 0;
        for (auto& message : messages_) {
            if (socketClosed_) return;
            polledMessageBytes_ += message.data.size();
            Handle(message);
        }
        if (!ok) Fail("WebSocket protocol error: " + error);
    }

    void Handle(WsMessage& message) {
        switch (message.opcode) {
            case WsOpcode::Text:
            case WsOpcode::Binary:
                if (listener_)
                    listener_->OnWebSocketMessage(std::move(message.data), message.opcode == WsOpcode::Binary);
                return;
            case WsOpcode::Ping:
                return Queue(WsOpcode::Pong, message.data);
            case WsOpcode::Close: {
                closeReceived_ = true;
                bool ours = closeQueued_;
                // The answer echoes the server's code, as the protocol asks.
                if (!ours) QueueClose(message.data.size() >= 2 ? message.data.substr(0, 2) : std::string());
                Notify(ours ? "closed" : "closed by the server");
                return MaybeCloseSocket();
            }
            default:
                return;
        }
    }

    void Queue(WsOpcode opcode, std::string_view payload) {
        if (closeQueued_ || socketClosed_) return;
        AppendClientFrame(opcode, payload, rng_(), pending_);
        if (open_ && !writing_) WriteNext();
    }

    void QueueClose(const std::string& payload) {
        if (closeQueued_ || socketClosed_) return;
        AppendClientFrame(WsOpcode::Close, payload, rng_(), pending_);
        closeQueued_ = true;
        if (open_ && !writing_) WriteNext();
    }

    void WriteNext() {
        if (pending_.empty() || socketClosed_) return;
        inflight_.swap(pending_);
        pending_.clear();
        writing_ = true;
        // Nothing is queued after a close frame, so a batch taken after it was queued carries it.
        bool carriesClose = closeQueued_;
        auto self = shared_from_this();
        asio::async_write(stream_, asio::buffer(inflight_), [self, carriesClose](beast::error_code ec, std::size_t) {
            self->writing_ = false;
            if (ec) return self->Fail(Describe(ec));
            if (!carriesClose) return self->WriteNext();
            self->closeWritten_ = true;
            self->MaybeCloseSocket();
        });
    }

    void MaybeCloseSocket() {
        if (closeWritten_ && closeReceived_) CloseSocket();
    }

    void CloseSocket() {
        if (socketClosed_) return;
        socketClosed_ = true;
        pending_.clear();
        resolver_.cancel();
        beast::error_code ignored;
        stream_.next_layer().close(ignored);
    }

    void Fail(const std::string& reason) {
        CloseSocket();
        Notify(reason);
    }

    // The listener's last call.
    void Notify(const std::string& reason) {
        if (finished_) return;
        finished_ = true;
        WebSocketListener* listener = listener_;
        listener_ = nullptr;
        if (listener) listener->OnWebSocketClosed(reason);
    }

    ssl::stream<tcp::socket> stream_;
    tcp::resolver resolver_;
    Endpoint endpoint_;
    std::string target_;
    KeyValues headers_;
    WebSocketListener* listener_;
    WsFrameReader reader_;
    size_t& polledMessageBytes_;  ///< the network's count of message bytes handed on in this Poll()

    std::string key_;
    http::request<http::empty_body> request_;
    std::optional<http::response_parser<http::string_body>> response_;
    beast::flat_buffer handshakeBuffer_{kReadBufferBytes};

    std::unique_ptr<char[]> readBuffer_;
    size_t begin_ = 0, end_ = 0;                ///< unread bytes of readBuffer_
    std::vector<WsMessage> messages_;           ///< decoded from one read, reused
    std::string pending_;                       ///< frames queued, not yet written
    std::string inflight_;                      ///< frames being written
    std::mt19937 rng_{std::random_device{}()};  ///< frame masks

    bool open_ = false;  ///< the upgrade succeeded
    bool writing_ = false;
    bool closeQueued_ = false;  ///< our close frame is queued: nothing more is sent
    bool closeWritten_ = false;
    bool closeReceived_ = false;
    bool socketClosed_ = false;
    bool finished_ = false;  ///< the listener has had its last call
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
            if (!UseSystemTrustStore(ctx_.native_handle())) {
                ec.assign(static_cast<int>(ERR_get_error()), asio::error::get_ssl_category());
                caError_ = "cannot load the system CA store: " + ec.message();
            }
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
        auto connection =
            std::make_shared<WsConnection>(io_, ctx_, endpoint, target, settings_, listener, polledMessageBytes_);
        connection->Start();
        return std::make_unique<WebSocketHandle>(connection);
    }

    // A bounded number of completions and of message bytes per call: a flooding server must not
    // keep the frame, or the memory of undelivered events, growing; what is left waits in the
    // kernel's buffers.
    void Poll() override {
        io_.restart();
        polledMessageBytes_ = 0;
        for (int i = 0; i < kMaxCompletionsPerPoll && polledMessageBytes_ < kMaxMessageBytesPerPoll; ++i) {
            if (io_.poll_one() == 0) break;
        }
    }

    void Wait(double seconds) override {
        if (seconds <= 0) return;
        io_.restart();
        io_.run_one_for(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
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
    // Every event read in a poll waits, parsed, until the poll's deliveries: 64 KB of events keep
    // about 210 KB of parses, which stay in the core's cache until their handlers read them (at
    // 512 KB they did not, and reading records from memory cost a tenth of the socket's
    // throughput). 64 KB a frame is still far more than a table pushes. Only whole messages count:
    // a large one still arriving holds no parse, and is read in the same poll if it is there.
    static constexpr size_t kMaxMessageBytesPerPoll = 64 * 1024;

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
    size_t polledMessageBytes_ = 0;  ///< WebSocket message bytes handed on in the current Poll()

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
