// One HTTP request through the browser's fetch (the page's build only): what the HTTPS client and
// the Socket.IO polling transport share. The browser does TLS and verifies the server with the
// trust of its own; a header the browser forbids a page to set (User-Agent, Host) is its own.
//
//   auto call = net::browser::FetchCall::Start({.method = "POST", .url = url, .body = body},
//                                             [](net::browser::FetchResult r) { ... });
//   call.reset();   // cancels: the completion never runs after this
//
// The completion runs from the browser's event loop between two frames, never inside Start().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net::browser {

struct FetchRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 30;
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
};

struct FetchResult {
    int status = 0;  ///< 0: no response (refused, TLS, blocked, timed out); `error` says why
    std::string body;
    std::string error;
    bool timedOut = false;
};

class FetchCall {
  public:
    using Completion = std::function<void(FetchResult)>;
    static std::unique_ptr<FetchCall> Start(const FetchRequest& request, Completion done);
    virtual ~FetchCall() = default;  ///< cancels the request
};

}  // namespace net::browser
