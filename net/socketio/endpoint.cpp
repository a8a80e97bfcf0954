/*
 * Splits an https or wss URL into host, port, path and decoded query, and later joins path and
 * query again into a request target. Parsing cuts the text with views and gives up at the first
 * error, by which time the output may be partly filled. The query is decoded on the way in and
 * encoded on the way out, so it is held in plain form in between.
 */
#include "net/socketio/endpoint.h"

#include <arpa/inet.h>

#include <cctype>

namespace net::socketio {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes %XX escapes and turns '+' into a blank: "a%20b" and "a+b" both give "a b". On false,
// `out` holds what was decoded before the bad escape.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must exist: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses it,
            // while "%41" passes.
            if (i + 2 >= text.size()) return false;
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(text[i] == '+' ? ' ' : text[i]);
        }
    }
    return true;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char buffer[16];
    // Sixteen bytes hold an IPv6 address, the larger of the two results; only the return value is
    // used.
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // std::isalnum() needs a non-negative value, and the shift below must not see a sign: byte
        // 0xE9 becomes "%E9".
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

bool IsSafeHeaderText(std::string_view text) {
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool ParseEndpoint(std::string_view url, Endpoint& out, std::string& error) {
    out = Endpoint{};
    std::string_view rest;
    if (url.substr(0, 8) == "https://") {
        rest = url.substr(8);
    } else if (url.substr(0, 6) == "wss://") {
        rest = url.substr(6);
    } else {
        error = "the URL must start with https:// (plain-text connections are refused)";
        return false;
    }
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    rest = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);
    if (authority.find('@') != std::string_view::npos) {
        error = "user names in the URL are not supported";
        return false;
    }
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unterminated IPv6 address";
            return false;
        }
        out.host.assign(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                error = "bad characters after the IPv6 address";
                return false;
            }
            portText = after.substr(1);
        }
    } else {
        size_t colon = authority.rfind(':');
        out.host.assign(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (out.host.empty()) {
        error = "the URL has no host";
        return false;
    }
    for (char c : out.host) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '.' || c == ':' || c == '_')) {
            error = "bad character in the host name";
            return false;
        }
    }
    if (!portText.empty()) {
        unsigned value = 0;
        for (char c : portText) {
            // Testing `value` before each new digit bounds it at 655359, so a long digit string
            // cannot wrap around; 70000 gets through the loop and fails the check below.
            if (c < '0' || c > '9' || value > 65535) {
                error = "bad port";
                return false;
            }
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) {
            error = "bad port";
            return false;
        }
        out.port = static_cast<uint16_t>(value);
    }
    out.hostIsIpLiteral = IsIpLiteral(out.host);

    // The fragment goes first because it may contain a '?', which must not start a query.
    size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    size_t question = rest.find('?');
    std::string_view path = rest.substr(0, question);
    std::string_view query = question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    if (path.empty() || path == "/") {
        out.path = "/socket.io/";
    } else {
        for (char c : path) {
            auto u = static_cast<unsigned char>(c);
            if (u <= 0x20 || u >= 0x7F) {
                error = "bad character in the path";
                return false;
            }
        }
        out.path.assign(path);
        if (out.path.back() != '/') out.path.push_back('/');
    }
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        std::string key, value;
        // Splitting comes before decoding, so an escaped separator stays part of its value:
        // "a=b%26c" gives "b&c". The first '=' divides the part, and a key without one gets an
        // empty value.
        if (!PercentDecode(part.substr(0, eq), key) ||
            !PercentDecode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), value)) {
            error = "bad percent escape in the query";
            return false;
        }
        out.query.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

std::string BuildTarget(const Endpoint& endpoint, const KeyValues& extra) {
    std::string target = endpoint.path;
    // Shared by both calls of `add`, so only the very first pair gets '?'. A key found in both
    // lists is sent twice.
    char separator = '?';
    auto add = [&](const KeyValues& values) {
        for (const auto& [key, value] : values) {
            target.push_back(separator);
            separator = '&';
            target += PercentEncode(key);
            target.push_back('=');
            target += PercentEncode(value);
        }
    };
    add(endpoint.query);
    add(extra);
    return target;
}

}  // namespace net::socketio
