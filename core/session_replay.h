// Plays a session record (session_record.h) back without a server, on the virtual clock: the
// recorded socket events and HTTP answers arrive at their times, in their order, and the
// recorded input is handed to the client's input path at its times. What the client sends is
// compared, in order, with what the record says was sent; the first difference is kept (with its
// time) and logged. Nothing goes to any network: the connection is the replay's own and ApiClient's
// requests are answered here.
//
//   SessionReplay replay(std::move(record), [&] { return runtime.Time().unscaledTime; });
//   replay.SetInput([&](const Entry& e) { ... dispatch it ... });
//   replay.Install();                       // before the network starts
//   while (!replay.AtEnd()) { replay.BetweenFrames(); runtime.RunFrame(); }
//   if (!replay.Difference().empty()) ...
//
// When things happen: what the record marks "pump" (arrived inside a frame) is delivered in the
// network pump of the first frame at or after its time; everything else (input, and what arrived
// between frames) before the first frame after its time. A record made on the virtual clock at
// the same frame rate is so replayed frame for frame.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/api_client.h"
#include "core/session_record.h"

namespace game::record {

class SessionReplay final : public api::HttpSeam {
  public:
    SessionReplay(Record record, std::function<double()> now);
    ~SessionReplay() override;
    SessionReplay(const SessionReplay&) = delete;
    SessionReplay& operator=(const SessionReplay&) = delete;

    static SessionReplay* Current();
    /// Where input entries go (pointer, wheel, text, editing, key, settext, toggle, pause, resume,
    /// window).
    void SetInput(std::function<void(const Entry&)> input) { input_ = std::move(input); }
    /// Starts SocketManagerInstance on the replay's connection and answers ApiClient's requests.
    void Install();

    const Header& header() const { return record_.header; }
    /// The snapshot the record starts from, when it starts mid-session ("" otherwise).
    const std::string& StartSnapshot() const { return startSnapshot_; }
    /// A record that starts from a snapshot: while the client puts it in place nothing is delivered
    /// and what it sends is not compared (the live client had done that long before); BeginAt(now)
    /// then starts the record's time at the client's `now`.
    bool Restoring() const { return restoring_; }
    void BeginAt(double now);
    /// Opens or closes the replay's connection as a snapshot says it was.
    void SetConnectionOpen(bool open);

    /// Delivers what happened between the last frame and the next one.
    void BetweenFrames();
    /// Delivers what arrived in the current frame (the replay connection's pump calls it).
    void Pump();
    /// Everything delivered and the record's end time reached.
    bool AtEnd() const;
    double EndTime() const { return recordEnd_ - timeBase_; }

    /// An output of the client, compared with the next recorded one.
    void Output(Kind kind, std::string_view name, std::string_view text);
    /// The first difference ("" while none), with its time.
    const std::string& Difference() const { return difference_; }
    /// Outputs compared so far and outputs the record has.
    std::size_t Compared() const { return compared_; }
    std::size_t Expected() const { return expected_.size(); }
    /// "replay: N of M sent commands matched" and the difference, if any; at the end, outputs the
    /// record has and the client did not send count as a difference.
    std::string Summary();

    // api::HttpSeam
    net::http::Completion Watch(const net::http::Request& request, net::http::Completion completion) override;
    bool TakesRequests() const override { return true; }
    void Take(net::http::Request request, net::http::Completion completion) override;

  private:
    void Deliver(const Entry& e);
    bool Due(const Entry& e, bool inPump) const;
    void Differ(std::string what);

    Record record_;
    std::function<double()> now_;
    std::function<void(const Entry&)> input_;
    std::size_t cursor_ = 0;
    std::vector<const Entry*> expected_;  ///< sent and request entries, in order
    std::vector<uint64_t> requestIds_;    ///< the recorded id of each request, in order
    std::size_t compared_ = 0;
    std::size_t requests_ = 0;
    std::map<uint64_t, net::http::Completion> pending_;  ///< by recorded id
    std::string startSnapshot_;
    std::string difference_;
    double recordEnd_ = 0;
    double timeBase_ = 0;  ///< record time minus replay time (a buffer starts later)
    bool restoring_ = false;
};

}  // namespace game::record
