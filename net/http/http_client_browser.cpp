// HttpClient in the page: each request is one browser fetch. The browser does TLS and checks the
// server against its own trust, so caFile has no meaning here; it follows redirects itself (a page
// on https cannot be sent to plain http). Completions run from Pump(), as natively.
#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "engine/platform/log.h"
#include "net/browser/fetch_call.h"
#include "net/http/http_client.h"
#include "net/http/internal/request_common.h"

namespace net::http {
namespace {

// A request the browser is still working on. The URL is kept here because the Request is gone by
// the time a Response has to name it.
struct Transfer {
    std::unique_ptr<browser::FetchCall> call;
    std::string url;
    Completion completion;
};

// The id stays with the ended request so that Abort() and AbortSilently() can still find it before
// Pump() hands it over.
struct Delivery {
    uint64_t id = 0;
    Completion completion;
    Response response;
};

}  // namespace

// A started request sits in `transfers` until its fetch ends or Abort() takes it, then moves to
// `ready`; one refused by Send() goes straight to `ready`. Pump() is the only place that runs
// completions.
struct HttpClient::Impl {
    std::map<uint64_t, Transfer> transfers;
    std::deque<Delivery> ready;  // ended, waiting for Pump() to deliver them
    std::vector<std::weak_ptr<detail::AwaitState>> awaiting;
    uint64_t nextId = 1;
};

HttpClient::HttpClient(ClientOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    // Awaitables can outlive the client. Clearing their pointer keeps ~HttpAwaitable from calling
    // AbortSilently() on a destroyed client. Completions still held below are dropped without
    // being run.
    for (auto& weak : impl_->awaiting) {
        if (auto state = weak.lock()) state->client = nullptr;
    }
    impl_->transfers.clear();
    impl_->ready.clear();
}

RequestHandle HttpClient::Send(Request request, Completion completion) {
    const uint64_t id = impl_->nextId++;
    // A refused request still gets a handle and ends through Pump(), so its completion never runs
    // inside Send(). This moves `completion` away, so Send() must return at once after calling it.
    auto fail = [&](std::string why) {
        engine::log::Warning("HTTP request not sent: " + why);
        Response r;
        r.state = RequestState::Error;
        r.error = std::move(why);
        r.url = request.url;
        impl_->ready.push_back(Delivery{id, std::move(completion), std::move(r)});
        return RequestHandle{id};
    };
    if (std::string problem = internal::RequestProblem(request); !problem.empty()) return fail(std::move(problem));
    browser::FetchRequest f;
    f.method = request.method == Method::Post ? "POST" : "GET";
    f.url = request.url;
    f.timeoutSeconds = request.timeoutSeconds.value_or(options_.timeoutSeconds);
    f.maxBodyBytes = request.maxBodyBytes.value_or(options_.maxBodyBytes);
    bool hasContentType = false;
    for (const Header& h : request.headers) {
        // The prefix test alone would also accept "Content-Type-Extra"; the length of 12 makes it
        // a match of the whole name in any case.
        hasContentType = hasContentType || (internal::StartsWithIgnoreCase(h.name, "content-type") && h.name.size() == 12);
        f.headers.emplace_back(h.name, h.value);
    }
    if (request.method == Method::Post) {
        // A non-empty body wins and the form is then ignored. A GET sends neither.
        if (request.body.empty() && !request.form.empty()) {
            f.body = EncodeForm(request.form);
            if (!hasContentType) f.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        } else {
            f.body = std::move(request.body);
        }
    }
    // The entry is stored under its id before the fetch starts, because the callback finds its
    // completion through the map.
    Transfer& t = impl_->transfers[id];
    t.url = request.url;
    t.completion = std::move(completion);
    // The callback captures the id rather than the entry, which an abort may have erased by then;
    // a result whose id is no longer in the map is ignored.
    t.call = browser::FetchCall::Start(f, [this, id](browser::FetchResult result) {
        auto it = impl_->transfers.find(id);
        if (it == impl_->transfers.end()) return;
        Response r;
        r.url = it->second.url;
        r.status = result.status;
        // Any HTTP status counts as Finished: 204 gives success true, 404 gives success false with
        // its body kept. Status 0 means no response came, so only then are the timeout flag and
        // error text used.
        if (result.status != 0) {
            r.state = RequestState::Finished;
            r.success = result.status >= 200 && result.status < 300;
            r.body = std::move(result.body);
        } else {
            // The browser does not say whether the connection was up when the time ran out.
            r.state = result.timedOut ? RequestState::TimedOut : RequestState::Error;
            r.error = std::move(result.error);
        }
        Completion done = std::move(it->second.completion);
        impl_->transfers.erase(it);  // the call is finished: destroying it cancels nothing
        impl_->ready.push_back(Delivery{id, std::move(done), std::move(r)});
    });
    return RequestHandle{id};
}

HttpAwaitable HttpClient::Fetch(Request request) {
    return internal::StartAwaitable(this, impl_->awaiting,
                                    [&](Completion done) { return Send(std::move(request), std::move(done)); });
}

// An aborted request still completes, with state Aborted, at a later step of Pump(). False means
// the handle is unknown, already delivered or already aborted.
bool HttpClient::Abort(RequestHandle handle) {
    if (auto it = impl_->transfers.find(handle.id); it != impl_->transfers.end()) {
        Response r{RequestState::Aborted, 0, false, {}, "aborted", it->second.url};
        Completion completion = std::move(it->second.completion);
        impl_->transfers.erase(it);
        impl_->ready.push_back(Delivery{handle.id, std::move(completion), std::move(r)});
        return true;
    }
    for (Delivery& d : impl_->ready) {
        // The request had ended but was not delivered yet: its result is replaced in place,
        // keeping its completion and its turn in the queue. Skipping entries already Aborted makes
        // a second Abort() return false.
        if (d.id != handle.id || d.response.state == RequestState::Aborted) continue;
        d.response = Response{RequestState::Aborted, 0, false, {}, "aborted", d.response.url};
        return true;
    }
    return false;
}

// Unlike Abort(), this drops the completion, so nothing is delivered for the handle.
void HttpClient::AbortSilently(RequestHandle handle) {
    impl_->transfers.erase(handle.id);
    std::erase_if(impl_->ready, [&](const Delivery& d) { return d.id == handle.id; });
}

void HttpClient::Pump() {
    // The count is taken once, so a completion that keeps sending refused requests cannot keep
    // this loop running. The emptiness test is needed because a completion may call
    // AbortSilently(): with three ready, the first can remove the other two while n is still 2.
    for (std::size_t n = impl_->ready.size(); n > 0 && !impl_->ready.empty(); --n) {
        // The delivery leaves the queue before its completion runs, since that completion may
        // itself add to or erase from `ready`.
        Delivery d = std::move(impl_->ready.front());
        impl_->ready.pop_front();
        if (d.completion) d.completion(d.response);
    }
}

// The page never blocks: the browser delivers between frames.
void HttpClient::WaitForActivity(double) {}

// Ended requests count until Pump() takes them, so an aborted one is still active here until then.
std::size_t HttpClient::ActiveCount() const {
    return impl_->transfers.size() + impl_->ready.size();
}

}  // namespace net::http
