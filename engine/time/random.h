// Uniform random numbers, seedable so that tests and the seeded development mode are repeatable.
// The draws are our own arithmetic on a 64-bit generator (not <random>'s distributions, whose
// results differ between standard libraries), so one seed gives the same numbers everywhere.
//
//   Random random(42);
//   int seat = random.Range(0, 6);          // 0..5: the maximum is excluded
//   float x = random.Range(-1.f, 1.f);      // -1..1 inclusive
//   float v = random.Value();               // [0, 1)
//   Random::Shared().Range(0, 3);           // the process-wide generator of game code
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(uint64_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1).
    float Value();
    /// The raw 64-bit draw.
    uint64_t Next();

    /// The generator game code draws from (seed it for repeatable runs).
    static Random& Shared();

    /// The whole state, to carry a generator on from where another stood (a replay that starts
    /// mid-session).
    using State = std::array<uint64_t, 2>;
    State GetState() const { return {state_[0], state_[1]}; }
    void SetState(const State& state) {
        state_[0] = state[0];
        state_[1] = state[1];
    }

  private:
    uint64_t state_[2] = {};
};

}  // namespace engine
