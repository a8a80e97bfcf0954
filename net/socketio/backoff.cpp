/*
 * Computes reconnection delays from a count of attempts and the caller's random draw, working in
 * milliseconds and returning seconds.
 */
#include "net/socketio/backoff.h"

#include <algorithm>
#include <cmath>

namespace net::socketio {

Backoff::Backoff(double minSeconds, double maxSeconds, double jitter)
    : minMs_(std::max(0.0, minSeconds) * 1000.0),
      maxMs_(std::max(minSeconds, maxSeconds) * 1000.0),
      jitter_(std::clamp(jitter, 0.0, 1.0)) {}

double Backoff::NextDelay(double random01) {
    // Past 2^40 the delay is far beyond any cap; stop doubling so nothing overflows.
    double ms = minMs_ * std::ldexp(1.0, static_cast<int>(std::min<uint32_t>(attempts_, 40)));
    if (attempts_ < UINT32_MAX) ++attempts_;
    if (jitter_ > 0) {
        // With r = 0.15, jitter 0.5 and 1000 ms, the deviation is 75; the first decimal digit, 1,
        // is odd, so the result is 1075.
        double deviation = std::floor(random01 * jitter_ * ms);
        ms = (static_cast<int64_t>(std::floor(random01 * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return std::floor(std::min(ms, maxMs_)) / 1000.0;
}

}  // namespace net::socketio
