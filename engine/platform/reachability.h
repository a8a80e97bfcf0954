// Whether the device has a network, from the system's interfaces, with a change callback: the
// connectivity notice of the main scene listens to it.
//
//   Reachability reach;                              // probes the system's interfaces
//   reach.AddListener([](const NetworkState& s) { log::Info(s.connected ? "up" : s.error); });
//   reach.Poll(clock.Now());                         // each frame; probes at most once a second
//
// Two kinds of listener: AddListener hears changes of state only (the socket's log line);
// AddReportListener hears every probe's result, once a second, so a watcher that must act again
// on a state that did not change (a notice dismissed while still offline comes back) can.
// SetProbe replaces the probe from now on (automation stands in for the system's interfaces) and
// makes the next Poll probe at once; SetProbe(ProbeSystem) gives the system's back.
//
// A state is "connected" when an interface other than loopback is up and running with an IPv4
// or IPv6 address: it says nothing about the game service being reachable (the socket reports
// that). Tests inject the state with a probe of their own and drive Poll with virtual time.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/listeners.h"

namespace engine {

struct NetworkState {
    bool connected = true;
    std::string error;  ///< empty when connected; why not otherwise
    friend bool operator==(const NetworkState&, const NetworkState&) = default;
};

class Reachability {
  public:
    using Probe = std::function<NetworkState()>;
    static constexpr double kPollInterval = 1.0;  ///< seconds between probes

    /// The system probe (getifaddrs).
    static NetworkState ProbeSystem();

    explicit Reachability(Probe probe = ProbeSystem) : probe_(std::move(probe)) {}

    /// Probes when a second has passed since the last probe (always on the first call) and
    /// notifies listeners when the state changed. `now` is in seconds on any steady time line.
    void Poll(double now);
    /// The last state seen; connected until a probe says otherwise (the game starts optimistic).
    const NetworkState& State() const { return state_; }
    bool Connected() const { return state_.connected; }

    int AddListener(std::function<void(const NetworkState&)> listener) { return changed_.Add(std::move(listener)); }
    void RemoveListener(int id) { changed_.Remove(id); }
    /// Hears every probe's result, changed or not.
    int AddReportListener(std::function<void(const NetworkState&)> listener) {
        return reported_.Add(std::move(listener));
    }
    void RemoveReportListener(int id) { reported_.Remove(id); }

    /// Probes with `probe` from now on; the next Poll probes whatever the time.
    void SetProbe(Probe probe) {
        probe_ = std::move(probe);
        probed_ = false;
    }

  private:
    Probe probe_;
    NetworkState state_;
    double lastProbe_ = 0;
    bool probed_ = false;
    Listeners<const NetworkState&> changed_;
    Listeners<const NetworkState&> reported_;
};

}  // namespace engine
