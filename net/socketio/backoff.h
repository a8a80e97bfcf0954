// Exponential back-off with jitter for reconnection, the same curve the official Socket.IO client
// draws: delay = min * 2^attempt, moved down or up by at most `jitter` of itself (the direction
// and amount both come from one random draw r in [0, 1)), capped at max.
//
//   Backoff backoff(1.0, 5.0, 0.5);
//   double first = backoff.NextDelay(random.Next());   // 0.5 .. 1.5 s
//   backoff.Reset();                                   // after a successful connection
#pragma once

#include <cstdint>

namespace net::socketio {

class Backoff {
  public:
    Backoff(double minSeconds, double maxSeconds, double jitter);

    /// The delay before the next attempt, in seconds; counts one attempt.
    double NextDelay(double random01);
    void Reset() { attempts_ = 0; }
    uint32_t Attempts() const { return attempts_; }

  private:
    double minMs_;
    double maxMs_;
    double jitter_;
    uint32_t attempts_ = 0;  ///< attempts since the last reset
};

}  // namespace net::socketio
