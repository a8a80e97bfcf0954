// What every HttpClient shares, whichever transport runs it: state names, the awaitable's
// ending and the URL and form encodings.
#include "net/http/http_client.h"

#include <utility>

#include "net/http/internal/request_common.h"

namespace net::http {
namespace {
constexpr char kHex[] = "0123456789ABCDEF";
}  // namespace

const char* RequestStateName(RequestState state) {
    switch (state) {
        case RequestState::Finished:
            return "Finished";
        case RequestState::Error:
            return "Error";
        case RequestState::Aborted:
            return "Aborted";
        case RequestState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case RequestState::TimedOut:
            return "TimedOut";
    }
    // Reached only by a value outside the enumerators above, such as a bad cast.
    return "Unknown";
}

// An awaitable dropped before its response arrived cancels its request. Once the response is
// stored there is nothing to cancel, and a null client means the client went first.
HttpAwaitable::~HttpAwaitable() {
    if (state_ && !state_->response && state_->client) state_->client->AbortSilently(state_->handle);
}

// Works byte by byte, so each byte of a UTF-8 character is escaped on its own. A '/' is escaped
// too and cannot split the segment: "a/b c" becomes "a%2Fb%20c".
std::string EncodePathSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    // The bytes must be unsigned: a negative char would make `c >> 4` a negative index into kHex.
    for (unsigned char c : segment) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

namespace {
// Differs from EncodePathSegment() in three characters: a space becomes '+', '*' is kept and '~'
// becomes %7E. A literal '+' becomes %2B, so it stays distinct from a space.
void AppendFormEncoded(std::string& out, std::string_view text) {
    for (unsigned char c : text) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '*';
        if (kept) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}
}  // namespace

std::string EncodeForm(const std::vector<FormField>& fields) {
    std::string out;
    for (const FormField& f : fields) {
        // Every field writes at least its '=', so a non-empty `out` reliably means an earlier
        // field exists: two fields with empty names and values give "=&=".
        if (!out.empty()) out.push_back('&');
        AppendFormEncoded(out, f.name);
        out.push_back('=');
        AppendFormEncoded(out, f.value);
    }
    return out;
}

namespace internal {

// Only `text` is folded to lower case, and only its ASCII letters, so `prefix` must be given in
// lower case or it will not match.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// Of the URL only the scheme is checked. A line break in a header would end it early and begin
// another, and a ':' would end the name; a ':' in the value is allowed.
std::string RequestProblem(const Request& request) {
    if (!StartsWithIgnoreCase(request.url, "https://") && !StartsWithIgnoreCase(request.url, "http://"))
        return "the URL must begin with https:// or http://";
    auto hasLineBreak = [](std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; };
    for (const Header& h : request.headers) {
        if (h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos)
            return "header name or value is malformed: " + h.name;
    }
    return {};
}

HttpAwaitable StartAwaitable(HttpClient* client, std::vector<std::weak_ptr<detail::AwaitState>>& awaiting,
                             const std::function<RequestHandle(Completion)>& send) {
    auto state = std::make_shared<detail::AwaitState>();
    state->client = client;
    // Dropping the states of finished fetches here, at each new one, keeps the list from growing
    // for the client's whole life.
    std::erase_if(awaiting, [](const auto& weak) { return weak.expired(); });
    awaiting.push_back(state);
    // The completion holds the state weakly: the awaitable (in the coroutine frame) owns it.
    std::weak_ptr<detail::AwaitState> weak = state;
    state->handle = send([weak](const Response& r) {
        // The lock fails once the awaitable is gone, and the response is then dropped. While it
        // holds, `s` keeps the state alive through resume(), even if the coroutine ends there and
        // destroys its awaitable.
        auto s = weak.lock();
        if (!s) return;
        s->response = r;
        // The response is stored before resuming, as the coroutine may read it at once. The waiter
        // is cleared first so it cannot be resumed twice; with no waiter yet, the response just
        // stays in the state.
        if (auto waiter = std::exchange(s->waiter, {})) waiter.resume();
    });
    return HttpAwaitable(std::move(state));
}

}  // namespace internal

}  // namespace net::http
