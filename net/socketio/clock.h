// Time and randomness for the Socket.IO client, injected so that heartbeats, the connect time-out
// and the reconnection back-off can be tested on a virtual clock with fixed random draws.
//
//   net::socketio::ManualClock clock;        // tests
//   net::socketio::Manager manager(url, options, {.clock = &clock});
//   clock.Advance(0.5);
//   manager.Pump();                          // timers are checked here, never on a thread
#pragma once

#include <cstdint>

namespace net::socketio {

/// Seconds from an arbitrary origin; only differences matter.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

/// Reads std::chrono::steady_clock.
class SteadyClock final : public Clock {
  public:
    double Now() const override;
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start = 1000.0) : now_(start) {}
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_;  ///< current time in seconds
};

/// Uniform draws in [0, 1) for the back-off jitter.
class Random {
  public:
    virtual ~Random() = default;
    virtual double Next() = 0;
};

/// A small fast generator seeded from the clock; jitter needs no cryptographic quality.
class DefaultRandom final : public Random {
  public:
    DefaultRandom();
    double Next() override;

  private:
    uint64_t state_;  ///< xorshift64* state, never zero
};

/// Always returns the same value (tests).
class FixedRandom final : public Random {
  public:
    explicit FixedRandom(double value) : value_(value) {}
    double Next() override { return value_; }
    void Set(double value) { value_ = value; }

  private:
    double value_;
};

}  // namespace net::socketio
