/*
 * Keeps one process-wide copy of the platform pointers, handed out by reference and replaced
 * whole.
 */
#include "core/platform_services.h"

namespace game {

namespace {
PlatformServices gServices;
}

const PlatformServices& Platform() {
    return gServices;
}

void SetPlatform(const PlatformServices& services) {
    gServices = services;
}

}  // namespace game
