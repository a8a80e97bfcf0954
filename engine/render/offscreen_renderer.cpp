/*
 * Keeps a surface, its software renderer and a canvas, which Ensure creates together and Release
 * destroys together. Draw rounds the design size, checks it, calls Ensure, then paints and
 * flushes. Render ignores whether that worked, while SavePng writes the surface only if it did.
 */
#include "engine/render/offscreen_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/internal/canvas.h"

namespace engine {

struct OffscreenRenderer::Impl {
    std::size_t textCacheCapacity;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<render_internal::Canvas> canvas;

    void Release() {
        canvas.reset();  // textures before their renderer
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }

    bool Ensure(int w, int h) {
        // Keeping the canvas while the size is unchanged lets its caches last from frame to frame.
        // Another size starts with a new canvas.
        if (surface && surface->w == w && surface->h == h) return true;
        Release();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            log::Error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            log::Error(std::string("Cannot create a software renderer: ") + SDL_GetError());
            // Clears the surface too; otherwise the next call of the same size would return true
            // above with no renderer.
            Release();
            return false;
        }
        canvas = std::make_unique<render_internal::Canvas>(renderer, textCacheCapacity);
        return true;
    }
};

OffscreenRenderer::OffscreenRenderer(std::size_t textCacheCapacity) : impl_(std::make_unique<Impl>()) {
    impl_->textCacheCapacity = textCacheCapacity;
}

OffscreenRenderer::~OffscreenRenderer() {
    impl_->Release();
}

void OffscreenRenderer::Render(const DrawList& list) {
    Draw(list);
}

bool OffscreenRenderer::Draw(const DrawList& list) {
    // Halves round away from zero: 0.5 becomes 1 and is accepted, 0.4 becomes 0 and is refused.
    const int w = int(std::lround(list.designSize.x)), h = int(std::lround(list.designSize.y));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        log::Error("Offscreen rendering needs a design size between 1 and 16384: nothing drawn");
        return false;
    }
    if (!impl_->Ensure(w, h)) return false;
    impl_->canvas->Draw(list, w, h);
    // SDL may queue drawing commands, so they are carried out here before anyone reads the
    // surface's pixels.
    SDL_RenderFlush(impl_->renderer);
    return true;
}

bool OffscreenRenderer::SavePng(const DrawList& list, const std::string& path) {
    // A frame that could not be drawn must not save the previous one.
    if (!Draw(list)) return false;
    if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        log::Error("Cannot save the screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

RenderStats OffscreenRenderer::Stats() const {
    // There is no canvas before the first successful Ensure or after a failed one, so the counters
    // are then the defaults.
    return impl_->canvas ? impl_->canvas->Stats() : RenderStats{};
}

}  // namespace engine
