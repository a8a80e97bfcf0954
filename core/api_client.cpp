/*
 * Turns an endpoint and its arguments into an HTTP request and hands it to the shared client, or
 * to a seam when one is set. The Make functions check the call against its endpoint and build the
 * request, then Send delivers it with a completion or Fetch wraps it for a coroutine. Client and
 * seam are static pointers shared by every call, so the client has to be set before the first
 * request unless a seam answers in its place.
 */
#include "core/api_client.h"

#include <memory>
#include <utility>

#include "engine/platform/log.h"

namespace game::api {

namespace {

using net::http::Request;

// Passes `ok` through so that a check can sit inside a condition. The log line names only the path
// and the reason, which keeps bodies and passwords out of it.
bool Check(bool ok, const Endpoint& endpoint, std::string_view what) {
    if (!ok)
        engine::log::Error("Endpoint " + std::string(endpoint.path) + ": " + std::string(what) + ": no request made.");
    return ok;
}

// Joins the names in the order given, without values: user_id and mail_id become
// "user_id,mail_id". MakeForm compares this text as a whole, so a different order fails just as a
// missing field does.
std::string FormNames(const std::vector<net::http::FormField>& fields) {
    std::string names;
    for (const auto& f : fields) {
        if (!names.empty()) names += ',';
        names += f.name;
    }
    return names;
}

}  // namespace

// A request that fails a check keeps an empty URL: the HTTP client then completes it with state
// Error on the next pump, so callers see one path for every failure.
Request ApiClient::MakeGet(const Endpoint& endpoint, std::initializer_list<std::string_view> segments) {
    Request r;
    r.method = net::http::Method::Get;
    if (Check(endpoint.method == Method::Get, endpoint, "not a GET endpoint")) r.url = Url(endpoint, segments);
    return r;
}

Request ApiClient::MakeJson(const Endpoint& endpoint, std::string body, CallStyle style) {
    Request r;
    r.method = net::http::Method::Post;
    r.body = std::move(body);
    r.headers.push_back({"Content-Type", std::string(style == CallStyle::Callback ? kJsonContentTypeCallback
                                                                                  : kJsonContentTypeRoutine)});
    if (Check(endpoint.method == Method::Post && endpoint.body == BodyKind::Json, endpoint, "takes no JSON body")) {
        r.url = Url(endpoint);
    }
    return r;
}

Request ApiClient::MakeForm(const Endpoint& endpoint, std::vector<net::http::FormField> fields) {
    Request r;
    r.method = net::http::Method::Post;
    // The && stops at the first failure, so an endpoint that takes no form logs one error and its
    // field names are not compared.
    bool ok = Check(endpoint.method == Method::Post && endpoint.body == BodyKind::Form, endpoint, "takes no form") &&
              Check(FormNames(fields) == endpoint.formFields, endpoint,
                    "form fields must be " + std::string(endpoint.formFields));
    // The fields may be moved only now, after FormNames has read them.
    r.form = std::move(fields);
    if (ok) r.url = Url(endpoint);
    return r;
}

net::http::RequestHandle ApiClient::Send(Request request, net::http::Completion completion) {
    if (seam_) {
        // The seam must look at the request before it is moved away, and from here on its
        // completion stands in for the caller's.
        completion = seam_->Watch(request, std::move(completion));
        if (seam_->TakesRequests()) {
            seam_->Take(std::move(request), std::move(completion));
            return {};
        }
    }
    // On this path the completion is never called; Fetch therefore tests for a client itself
    // before it relies on Send.
    if (http_ == nullptr) {
        engine::log::Error("HTTP request dropped: ApiClient::SetHttpClient was not called.");
        return {};
    }
    return http_->Send(std::move(request), std::move(completion));
}

net::http::HttpAwaitable ApiClient::Fetch(Request request) {
    // Goes through Send only if someone will take the request. Without a client or an answering
    // seam, Send would drop it and the awaiting routine would never resume.
    if (seam_ && (http_ || seam_->TakesRequests())) {
        // The same awaitable as the client's own, resumed from the completion the seam sees.
        auto state = std::make_shared<net::http::detail::AwaitState>();
        // The completion holds the state weakly, so it does not keep it alive once the awaitable
        // is gone; a late answer then finds nothing and is ignored.
        std::weak_ptr<net::http::detail::AwaitState> weak = state;
        Send(std::move(request), [weak](const net::http::Response& r) {
            auto s = weak.lock();
            if (!s) return;
            s->response = r;
            // The waiter is cleared before it is resumed, so the same handle cannot be resumed
            // twice. It is empty if the answer comes before anyone waits; the stored response is
            // then enough.
            if (auto waiter = std::exchange(s->waiter, {})) waiter.resume();
        });
        return net::http::HttpAwaitable(std::move(state));
    }
    if (http_ == nullptr) {
        engine::log::Error("HTTP request dropped: ApiClient::SetHttpClient was not called.");
        // Already complete with Error, so the awaiting routine goes on at once instead of hanging.
        auto state = std::make_shared<net::http::detail::AwaitState>();
        state->response = net::http::Response{.error = "no HTTP client", .url = request.url};
        return net::http::HttpAwaitable(std::move(state));
    }
    return http_->Fetch(std::move(request));
}

net::http::RequestHandle ApiClient::Get(const Endpoint& endpoint, std::initializer_list<std::string_view> segments,
                                        net::http::Completion completion) {
    return Send(MakeGet(endpoint, segments), std::move(completion));
}

net::http::RequestHandle ApiClient::PostJsonText(const Endpoint& endpoint, std::string body,
                                                 net::http::Completion completion) {
    return Send(MakeJson(endpoint, std::move(body), CallStyle::Callback), std::move(completion));
}

net::http::RequestHandle ApiClient::PostForm(const Endpoint& endpoint, std::vector<net::http::FormField> fields,
                                             net::http::Completion completion) {
    return Send(MakeForm(endpoint, std::move(fields)), std::move(completion));
}

net::http::HttpAwaitable ApiClient::FetchGet(const Endpoint& endpoint,
                                             std::initializer_list<std::string_view> segments) {
    return Fetch(MakeGet(endpoint, segments));
}

net::http::HttpAwaitable ApiClient::FetchJsonText(const Endpoint& endpoint, std::string body) {
    return Fetch(MakeJson(endpoint, std::move(body), CallStyle::Routine));
}

}  // namespace game::api
