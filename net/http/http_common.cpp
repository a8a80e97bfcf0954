// What every HttpClient shares, whichever transport runs it: state names, the awaitable's
// ending and the URL and form encodings.
#include "net/http/http_client.h"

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
    return "Unknown";
}

HttpAwaitable::~HttpAwaitable() {
    if (state_ && !state_->response && state_->client) state_->client->AbortSilently(state_->handle);
}

std::string EncodePathSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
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
        if (!out.empty()) out.push_back('&');
        AppendFormEncoded(out, f.name);
        out.push_back('=');
        AppendFormEncoded(out, f.value);
    }
    return out;
}

}  // namespace net::http
