/*
 * Runs HTTP requests on one curl multi handle and delivers their outcomes through one queue.
 * Send() turns a Request into a Transfer kept by id; Pump() lets curl advance, turns ended
 * transfers into Responses in `ready`, and then calls the completions from there. Refused and
 * aborted requests join the same queue, so a completion runs only inside Pump(). curl holds raw
 * pointers into a Transfer, which is why it must leave the multi handle before it is destroyed.
 */
#include "net/http/http_client.h"
#include "net/http/internal/request_common.h"

#include <curl/curl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

#include "engine/platform/log.h"
#include "net/http/internal/system_ca.h"

namespace net::http {
namespace {

// Rounds to whole milliseconds with a floor of 1: 2.5 gives 2500, 0.0004 rounds to 0 and becomes
// 1. The negated test also sends NaN to 1.
long Milliseconds(double seconds) {
    // curl reads 0 as "no time-out": the shortest time-out we pass is 1 ms.
    if (!(seconds > 0)) return 1;
    return std::max(1L, static_cast<long>(std::llround(seconds * 1000)));
}

// The static's initialiser runs once per process, however many clients are made, and comes before
// the first multi handle.
void InitCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// libcurl's built-in CA bundle: what an easy handle reports as its CA file before it is set.
std::string CurlDefaultBundle() {
    CURL* easy = curl_easy_init();
    if (!easy) return {};
    char* path = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &path);
    // The path belongs to the easy handle, so it is copied before the cleanup.
    std::string bundle = path ? path : "";
    curl_easy_cleanup(easy);
    return bundle;
}

}  // namespace

// Owns what curl points to during a request: header list, POST body, error buffer and the object
// itself as write target. It is held by unique_ptr, so its address stays the same when ownership
// moves into the map.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // the POST body; curl reads it in place, so it lives as long as the transfer
    std::string received;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    std::string url;
    Completion completion;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, while the header list and error buffer it refers to still exist.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// An ended request detached from curl: it carries its own response and completion, so its Transfer
// can already be gone.
struct Delivery {
    uint64_t id = 0;
    Completion completion;
    Response response;
};

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers;
    std::deque<Delivery> ready;  // ended, waiting for Pump() to deliver them
    std::vector<std::weak_ptr<detail::AwaitState>> awaiting;
    uint64_t nextId = 1;
    // Set: the only CA path, in place of libcurl's bundle and path. Decided at the first request,
    // not at start-up, which makes no request.
    std::optional<std::string> caDirectory;
    // Looks the directory up once and keeps the answer, including an empty one, which leaves
    // curl's own CA settings in place.
    const std::string& CaDirectory(const ClientOptions& options) {
        if (!caDirectory) {
            caDirectory = !options.caDirectoryForTests.empty()
                              ? options.caDirectoryForTests
                              : internal::SystemCaDirectory(CurlDefaultBundle(), X509_get_default_cert_file(),
                                                            X509_get_default_cert_dir());
        }
        return *caDirectory;
    }

    // Detaches the handle before erasing, because the erase destroys the Transfer and cleans the
    // handle up. Callers first move out the completion and whatever else they still need.
    void Remove(std::map<uint64_t, std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, it->second->easy);
        transfers.erase(it);
    }
};

namespace {

// Checks before appending, so `received` never grows past the limit. With a limit of 10 and 8
// bytes held, 2 more are accepted and 3 more end the transfer.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->received.size() + n > t->maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl end the transfer with CURLE_WRITE_ERROR
    }
    t->received.append(data, n);
    return n;
}

std::string TooLargeText(std::size_t limit) {
    return "response body exceeds the limit of " + std::to_string(limit) + " bytes";
}

// Needs the easy handle alive and empties `received` on success. A 404 is Finished with success
// false; a failed transfer keeps whatever status had arrived, so an oversized 200 reply is Error
// with status 200.
Response Finish(Transfer& t, CURLcode code) {
    Response r;
    r.url = t.url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code == CURLE_OK) {
        r.state = RequestState::Finished;
        r.success = status >= 200 && status < 300;
        r.body = std::move(t.received);
        return r;
    }
    // Tested before the general error text: a stop by OnData reaches us as a write error, and only
    // tooLarge tells its real cause.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.state = RequestState::Error;
        r.error = TooLargeText(t.maxBodyBytes);
        return r;
    }
    // curl's detailed message is preferred; the buffer starts zeroed, so an empty one means the
    // generic text for the code is used.
    r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT) {
        // Before the pre-transfer point the connection (TCP and TLS) was not yet up.
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(t.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        r.state = pretransfer == 0 ? RequestState::ConnectionTimedOut : RequestState::TimedOut;
    } else {
        r.state = RequestState::Error;
    }
    return r;
}

}  // namespace

HttpClient::HttpClient(ClientOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->multi = curl_multi_init();
}

// Awaiting states lose their client pointer first. Then the easy handles leave the multi handle,
// their Transfers are freed, and the multi handle goes last; pending completions are destroyed
// uncalled.
HttpClient::~HttpClient() {
    for (auto& weak : impl_->awaiting) {
        if (auto state = weak.lock()) state->client = nullptr;
    }
    for (auto& [id, transfer] : impl_->transfers) curl_multi_remove_handle(impl_->multi, transfer->easy);
    impl_->transfers.clear();
    impl_->ready.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

RequestHandle HttpClient::Send(Request request, Completion completion) {
    const uint64_t id = impl_->nextId++;
    // Queues a refusal under the id already taken, so the caller gets a valid handle and hears of
    // the failure in Pump(). It takes the completion from the parameter, which must still hold it
    // at that point.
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
    const bool https = internal::StartsWithIgnoreCase(request.url, "https://");
    if (!impl_->multi) return fail("the HTTP client could not be initialised");

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->url = request.url;
    t->completion = std::move(completion);
    t->maxBodyBytes = request.maxBodyBytes.value_or(options_.maxBodyBytes);
    t->easy = curl_easy_init();
    if (!t->easy) {
        // Handed back to the parameter because fail() takes it from there; otherwise the failure
        // would be queued with an empty completion.
        completion = std::move(t->completion);
        return fail("the HTTP client could not be initialised");
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Lets Pump() get from the easy handle in a curl message back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    // Verification is set explicitly rather than trusted to defaults, and there is no way to turn
    // it off.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host; the peer check above covers only its chain of
    // trust.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
        // That file alone: libcurl would search its built-in CA directory as well.
        curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    } else if (!impl_->CaDirectory(options_).empty()) {
        // No bundle to parse at the first handshake: the directory holds the same CAs.
        curl_easy_setopt(e, CURLOPT_CAINFO, static_cast<char*>(nullptr));
        // The condition above has already filled caDirectory, so it can be dereferenced here.
        curl_easy_setopt(e, CURLOPT_CAPATH, impl_->caDirectory->c_str());
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(request.connectTimeoutSeconds.value_or(options_.connectTimeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds.value_or(options_.timeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Refuses a reply whose declared length is already over the limit; OnData covers those that
    // declare none or expand when decoded.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (!options_.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());

    bool hasContentType = false;
    for (const Header& h : request.headers) {
        // Prefix and length together compare the whole name without regard to case: "Content-Type"
        // has 12 characters, while "Content-Type-X" has 14 and does not count.
        hasContentType = hasContentType || (internal::StartsWithIgnoreCase(h.name, "content-type") && h.name.size() == 12);
        // curl drops a header given as "Name:" with no value; "Name;" makes it send the header
        // empty.
        const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (request.method == Method::Post) {
        // A raw body wins when both are set; the form is then ignored.
        if (request.body.empty() && !request.form.empty()) {
            t->body = EncodeForm(request.form);
            if (!hasContentType) {
                t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
            }
        } else {
            t->body = std::move(request.body);
        }
        // No "Expect: 100-continue" round trip before larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        // The explicit size keeps curl from measuring the body as a C string, so zero bytes are
        // sent too.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
        completion = std::move(t->completion);
        return fail("the request could not be queued");
    }
    // Stored only after curl accepted the handle, so every entry in the map is attached to the
    // multi handle, as Remove() expects.
    impl_->transfers.emplace(id, std::move(t));
    return RequestHandle{id};
}

// Goes through Send() with a completion supplied by StartAwaitable, so awaited requests follow the
// same queue. The callback moves the request out and is good for one call.
HttpAwaitable HttpClient::Fetch(Request request) {
    return internal::StartAwaitable(this, impl_->awaiting,
                                    [&](Completion done) { return Send(std::move(request), std::move(done)); });
}

// An open transfer is cut off and queued as aborted; one already waiting in `ready` keeps its
// place and completion but has its response replaced. A second Abort() returns false, as does one
// made from the request's own completion, which has left the queue by then.
bool HttpClient::Abort(RequestHandle handle) {
    if (auto it = impl_->transfers.find(handle.id); it != impl_->transfers.end()) {
        Response r;
        r.state = RequestState::Aborted;
        r.error = "aborted";
        r.url = it->second->url;
        Completion completion = std::move(it->second->completion);
        impl_->Remove(it);
        impl_->ready.push_back(Delivery{handle.id, std::move(completion), std::move(r)});
        return true;
    }
    for (Delivery& d : impl_->ready) {
        if (d.id != handle.id || d.response.state == RequestState::Aborted) continue;
        // It has ended but was not delivered yet: it is delivered as aborted.
        d.response = Response{RequestState::Aborted, 0, false, {}, "aborted", d.response.url};
        return true;
    }
    return false;
}

// Drops the request from both places, so its completion is destroyed without running.
void HttpClient::AbortSilently(RequestHandle handle) {
    if (auto it = impl_->transfers.find(handle.id); it != impl_->transfers.end()) impl_->Remove(it);
    std::erase_if(impl_->ready, [&](const Delivery& d) { return d.id == handle.id; });
}

void HttpClient::Pump() {
    if (impl_->multi) {
        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t) continue;
            auto it = impl_->transfers.find(t->id);
            if (it == impl_->transfers.end()) continue;
            // Read before Remove(), which invalidates the curl message and frees the Transfer; the
            // completion and id are taken out for the same reason.
            Response r = Finish(*t, msg->data.result);
            Completion completion = std::move(t->completion);
            const uint64_t id = t->id;
            impl_->Remove(it);
            impl_->ready.push_back(Delivery{id, std::move(completion), std::move(r)});
        }
    }
    // Only what was ready when delivery began: a completion that sends a request that fails at
    // once does not get it delivered in the same loop.
    for (std::size_t n = impl_->ready.size(); n > 0 && !impl_->ready.empty(); --n) {
        // Taken off the queue before the call, because a completion may add or erase entries. That
        // is also why the loop tests for empty: if the first of three silently drops another, only
        // one is left for the two remaining turns.
        Delivery d = std::move(impl_->ready.front());
        impl_->ready.pop_front();
        if (d.completion) d.completion(d.response);
    }
}

void HttpClient::WaitForActivity(double maxSeconds) {
    if (!impl_->multi || impl_->transfers.empty()) return;
    // Capped before the cast to keep it within int: 0.016 gives 16 ms, 90 gives 60000, and zero or
    // less only polls. Waiting delivers nothing; Pump() has to follow.
    const int ms = maxSeconds > 0 ? static_cast<int>(std::min(maxSeconds * 1000, 60000.0)) : 0;
    curl_multi_poll(impl_->multi, nullptr, 0, ms, nullptr);
}

// Counts ended requests still in the queue, so a loop that runs until 0 also sees their
// completions started.
std::size_t HttpClient::ActiveCount() const {
    return impl_->transfers.size() + impl_->ready.size();
}

}  // namespace net::http
