/*
 * Two default sources for the client: monotonic time as fractional seconds, and a cheap
 * pseudo-random sequence seeded from that same clock.
 */
#include "net/socketio/clock.h"

#include <chrono>

namespace net::socketio {

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DefaultRandom::DefaultRandom() {
    auto seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    state_ = seed ^ 0x9E3779B97F4A7C15ull;
    // Shifts and xors keep zero at zero, so Next() would return 0 forever.
    if (state_ == 0) state_ = 1;
}

double DefaultRandom::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);  // 53 bits into [0, 1)
}

}  // namespace net::socketio
