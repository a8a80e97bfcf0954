// Counters of a drawing backend's caches, for tests and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct RenderStats {
    std::size_t spriteTextures = 0;  ///< sprites uploaded and still alive
    std::size_t textTextures = 0;    ///< rendered texts held by the cache
    uint64_t textHits = 0;           ///< texts drawn from the cache
    uint64_t textMisses = 0;         ///< texts rendered anew
    uint64_t presents = 0;           ///< frames a window drew and presented (it skips unchanged ones)
    uint64_t regionRedraws = 0;      ///< presents that drew only the part that changed
    uint64_t pixelsDrawn = 0;   ///< output pixels drawn again over all presents (a whole present counts the output)
    uint64_t outputPixels = 0;  ///< the output's pixels at the last present
};

}  // namespace engine
