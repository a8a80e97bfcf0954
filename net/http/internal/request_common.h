// Internal: what both HttpClient transports (libcurl natively, the browser's fetch in the page) do
// alike: the checks a request passes before it is started, and the awaitable of Fetch().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/http/http_client.h"

namespace net::http::internal {

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
/// Why `request` cannot be sent (a URL that is not http or https, a malformed header); empty
/// when it can.
std::string RequestProblem(const Request& request);
/// Fetch(): `send` starts the request with the completion that resumes the awaiting coroutine.
/// `awaiting` is the client's list, cleared of the expired and told when the client goes.
HttpAwaitable StartAwaitable(HttpClient* client, std::vector<std::weak_ptr<detail::AwaitState>>& awaiting,
                             const std::function<RequestHandle(Completion)>& send);

}  // namespace net::http::internal
