// Asynchronous HTTPS requests on libcurl's multi interface, driven by the frame loop.
//
// Nothing here blocks and nothing runs on another thread: Pump() is called once per frame on the
// main thread and every completion (and every awaiting routine) is delivered from inside it, in
// the order the transfers ended.
//
//   net::http::HttpClient http;                                 // or HttpClient({.caFile = "dev-ca.pem"})
//   http.Send({.url = base + "/velmo_mail/" + net::http::EncodePathSegment(uid)},
//             [](const net::http::Response& r) {
//                 if (!r.success) return;                       // r.state, r.status, r.error say why
//                 Show(r.body);
//             });
//   http.Send({.method = net::http::Method::Post, .url = base + "/velmo_accept",
//              .form = {{"user_id", uid}, {"mail_id", id}}}, OnAccepted);
//   ... each frame: http.Pump();
//
// Inside a timed routine the same request is awaited:
//
//   Routine LoadJackpot() {
//       auto reply = http.Fetch({.url = url, .headers = {{"Content-Type", "application/json"}}});
//       net::http::Response r = co_await reply;
//       if (r.state != net::http::RequestState::Finished) co_return;
//       ...
//   }
//
// Start the request in a statement of its own, as above, not inside the co_await expression:
// g++ 12 destroys an aggregate temporary (the braced Request) built inside a co_await expression
// twice, which corrupts the heap. A named Request or a named awaitable avoids it.
//
// Fetch() starts the request at once; `co_await` suspends the coroutine and Pump() resumes it with
// the response. The awaitable knows nothing of the engine's Routine type: its await_suspend takes
// any std::coroutine_handle<>, so it works in every coroutine whose promise has no await_transform
// that forbids it. If the coroutine is destroyed while it waits (a routine stopped, its node
// destroyed), the awaitable's destructor aborts the request and nothing is resumed.
//
// Ending requests:
//   - Abort(handle) ends one request; its completion runs with state Aborted on the next Pump().
//   - Destroying the client aborts every request WITHOUT calling completions and without resuming
//     awaiting coroutines: the client goes away with the screens and objects those completions
//     would touch. A coroutine left waiting stays suspended until its owner destroys it.
//   - A completion may Send() or Abort() others; it must not destroy the client.
//
// Security: TLS peer and host verification are always on and cannot be switched off; the CA bundle
// is the system's unless ClientOptions::caFile names one. Where libcurl's built-in bundle is the
// system's and the system's hashed certificate directory stands in for it, that directory alone is
// given to libcurl (internal/system_ca.h): the same CAs, read as a handshake needs them instead of
// the whole bundle being parsed in the frame of the first handshake. Only http and https URLs are
// accepted; redirects from an https URL may only go to https. A header whose name or value holds a
// line break is refused. Response bodies beyond maxBodyBytes end the request with state Error.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net::http {

enum class Method { Get, Post };

/// How a request ended.
enum class RequestState {
    Finished,            ///< a response arrived (any HTTP status)
    Error,               ///< no usable response: refused connection, TLS failure, bad URL, body too large
    Aborted,             ///< ended by Abort() or by its awaiting coroutine going away
    ConnectionTimedOut,  ///< no connection (TCP and TLS) within the connect time-out
    TimedOut,            ///< connected, but the whole request took longer than its time-out
};

const char* RequestStateName(RequestState state);  ///< "Finished", "Error", ...

struct Header {
    std::string name;
    std::string value;
};

/// One field of an application/x-www-form-urlencoded body.
struct FormField {
    std::string name;
    std::string value;
};

struct Request {
    Method method = Method::Get;
    std::string url;
    std::vector<Header> headers;
    /// Raw POST body, sent as it is (set a Content-Type header for it).
    std::string body;
    /// Form fields; when not empty (and `body` is empty) they become the POST body, URL-encoded,
    /// with Content-Type application/x-www-form-urlencoded unless a header sets another.
    std::vector<FormField> form;
    std::optional<double> connectTimeoutSeconds;  ///< default: the client's
    std::optional<double> timeoutSeconds;         ///< whole request; default: the client's
    std::optional<std::size_t> maxBodyBytes;      ///< default: the client's
};

struct Response {
    RequestState state = RequestState::Error;
    long status = 0;       ///< HTTP status; 0 when no response arrived
    bool success = false;  ///< Finished with a 2xx status
    std::string body;
    std::string error;  ///< why it did not finish; empty when it did
    std::string url;    ///< the URL requested
};

using Completion = std::function<void(const Response&)>;

struct ClientOptions {
    std::string caFile;                 ///< PEM bundle to trust instead of the system's
    double connectTimeoutSeconds = 10;  ///< TCP connect plus TLS handshake
    double timeoutSeconds = 30;         ///< a whole request
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    std::string userAgent = "casino-client";
    /// Internal, for tests: a hashed certificate directory given to libcurl as its only CA path, as
    /// the client does with the system's directory on its own. Ignored when caFile is set.
    std::string caDirectoryForTests;
};

/// Names one request; stays harmless after the request is gone (ids are never reused).
struct RequestHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RequestHandle&) const = default;
};

class HttpClient;

namespace detail {
struct AwaitState {
    HttpClient* client = nullptr;  ///< cleared when the client goes away first
    RequestHandle handle;
    std::optional<Response> response;
    std::coroutine_handle<> waiter;
};
}  // namespace detail

/// What Fetch() returns: `co_await` it for the Response. Move-only; owned by the awaiting frame.
class [[nodiscard]] HttpAwaitable {
  public:
    explicit HttpAwaitable(std::shared_ptr<detail::AwaitState> state) : state_(std::move(state)) {}
    HttpAwaitable(HttpAwaitable&&) noexcept = default;
    HttpAwaitable& operator=(HttpAwaitable&&) = delete;
    HttpAwaitable(const HttpAwaitable&) = delete;
    ~HttpAwaitable();

    bool await_ready() const noexcept { return state_->response.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { state_->waiter = waiter; }
    Response await_resume() { return std::move(*state_->response); }

    RequestHandle Handle() const { return state_->handle; }
    bool Done() const { return state_->response.has_value(); }

  private:
    std::shared_ptr<detail::AwaitState> state_;
};

class HttpClient {
  public:
    explicit HttpClient(ClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request. The completion runs from a later Pump(), also when the request could not
    /// even be started (state Error, with the reason in `error`).
    RequestHandle Send(Request request, Completion completion);
    /// Starts a request to be awaited in a coroutine.
    HttpAwaitable Fetch(Request request);
    /// Ends a request that has not completed yet; its completion runs with state Aborted on the next
    /// Pump(). Returns false when the handle names nothing in progress.
    bool Abort(RequestHandle handle);

    /// Advances every transfer without blocking and delivers what has ended.
    void Pump();
    /// Blocks until one of the transfers has network activity or `maxSeconds` have passed, whichever
    /// comes first: what a frame loop (or a test) calls instead of sleeping while requests are open.
    void WaitForActivity(double maxSeconds);

    /// Requests started and not yet delivered.
    std::size_t ActiveCount() const;
    const ClientOptions& Options() const { return options_; }

  private:
    friend class HttpAwaitable;
    struct Impl;
    void AbortSilently(RequestHandle handle);

    ClientOptions options_;
    std::unique_ptr<Impl> impl_;
};

/// Percent-encodes one path segment: RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~) stay,
/// every other byte becomes %XX, so "a/b c" gives "a%2Fb%20c".
std::string EncodePathSegment(std::string_view segment);
/// application/x-www-form-urlencoded: name=value pairs joined by "&", spaces as "+", bytes other
/// than A-Z a-z 0-9 - . _ * as %XX.
std::string EncodeForm(const std::vector<FormField>& fields);

}  // namespace net::http
