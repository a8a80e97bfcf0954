/*
 * Runs one HTTP request through Emscripten's fetch and turns its end into a single FetchResult.
 * The constructor copies headers and body into the object and opens the fetch with `this` as user
 * data; success and error both arrive in OnDone, which settles status, time-out and size, closes
 * the fetch and calls the completion. OnDone delivers only while done_ is set and fetch_ is the
 * fetch reported, so clearing done_ in the destructor is what cancels.
 */
#include "net/browser/fetch_call.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

namespace net::browser {
namespace {

class EmscriptenFetchCall final : public FetchCall {
  public:
    EmscriptenFetchCall(const FetchRequest& request, Completion done)
        : done_(std::move(done)), maxBodyBytes_(request.maxBodyBytes), timeoutSeconds_(request.timeoutSeconds) {
        // Kept until the call ends: the request's strings are read when it starts.
        for (const auto& [name, value] : request.headers) {
            headerText_.push_back(name);
            headerText_.push_back(value);
        }
        // Pointers are taken only once headerText_ is complete, since a later push_back could move
        // the strings. Two headers give four pointers and the closing null.
        for (const std::string& s : headerText_) headerPointers_.push_back(s.c_str());
        headerPointers_.push_back(nullptr);
        body_ = request.body;

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = request.timeoutSeconds > 0 ? static_cast<unsigned long>(request.timeoutSeconds * 1000) : 0;
        attr.requestHeaders = headerPointers_.data();
        if (!body_.empty()) {
            attr.requestData = body_.data();
            attr.requestDataSize = body_.size();
        }
        attr.userData = this;
        attr.onsuccess = &EmscriptenFetchCall::OnDone;
        attr.onerror = &EmscriptenFetchCall::OnDone;
        started_ = emscripten_get_now();
        fetch_ = emscripten_fetch(&attr, request.url.c_str());
    }

    ~EmscriptenFetchCall() override {
        done_ = nullptr;  // closing an open fetch calls its error handler at once
        if (fetch_) emscripten_fetch_close(std::exchange(fetch_, nullptr));
    }

  private:
    static void OnDone(emscripten_fetch_t* fetch) {
        auto* self = static_cast<EmscriptenFetchCall*>(fetch->userData);
        if (!self || !self->done_ || self->fetch_ != fetch) return;
        FetchResult r;
        // The browser reports a refused connection, a TLS failure or a blocked request all as
        // status 0; a time-out only by the time taken.
        r.status = fetch->status == 0xFFFF ? 0 : fetch->status;
        if (r.status == 0) {
            const double took = (emscripten_get_now() - self->started_) / 1000;
            // The 1% slack accepts a clock reading just short of the limit: with 30 s, status 0
            // after 29.7 s counts as timed out, after 5 s as no response.
            r.timedOut = self->timeoutSeconds_ > 0 && took >= self->timeoutSeconds_ * 0.99;
            r.error = r.timedOut ? "timed out" : "no response (connection refused, TLS or blocked)";
        } else if (fetch->numBytes > self->maxBodyBytes_) {
            r.status = 0;
            r.error = "response body exceeds the limit of " + std::to_string(self->maxBodyBytes_) + " bytes";
        } else if (fetch->data && fetch->numBytes) {
            // Copied by length, so zero bytes survive, and before the close below frees the
            // fetch's data.
            r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        // Cleared before the close, so a handler called by it fails the check at the top and the
        // destructor does not close the fetch again.
        self->fetch_ = nullptr;
        emscripten_fetch_close(fetch);
        // Last: the completion may destroy this call.
        Completion done = std::move(self->done_);
        done(std::move(r));
    }

    Completion done_;
    std::size_t maxBodyBytes_;
    double timeoutSeconds_;
    double started_ = 0;
    std::vector<std::string> headerText_;
    std::vector<const char*> headerPointers_;
    std::string body_;
    emscripten_fetch_t* fetch_ = nullptr;
};

}  // namespace

std::unique_ptr<FetchCall> FetchCall::Start(const FetchRequest& request, Completion done) {
    return std::make_unique<EmscriptenFetchCall>(request, std::move(done));
}

}  // namespace net::browser
