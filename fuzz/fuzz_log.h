// Log set-up shared by the fuzz targets.
#pragma once

#include <cstddef>

#include "engine/platform/log.h"

namespace fuzz {

// Console off, and the log's ring of recent lines filled before the first input. Until the ring is
// full every logged line keeps one more allocation alive, and libFuzzer takes an input that frees
// less than it allocates for a possible leak: it runs it again and scans the whole heap, which was
// most of a target's time. Once full, the ring reuses its lines' storage.
inline void QuietLog() {
    engine::log::SetConsoleEnabled(false);
    for (std::size_t i = 0; i < engine::log::RingCapacity(); ++i)
        engine::log::Info("fuzz: the log ring filled before the first input");
}

}  // namespace fuzz
