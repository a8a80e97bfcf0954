#include "engine/render/null_renderer.h"

#include "engine/render/offscreen_renderer.h"

namespace engine {

NullRenderer::NullRenderer() = default;
NullRenderer::~NullRenderer() = default;

bool NullRenderer::SavePng(const DrawList& list, const std::string& path) {
    // Screenshots are rare: keep the software renderer's caches only once one is asked for.
    if (!offscreen_) offscreen_ = std::make_unique<OffscreenRenderer>(64);
    return offscreen_->SavePng(list, path);
}

}  // namespace engine
