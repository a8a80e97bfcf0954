#include "engine/render/window_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/internal/canvas.h"
#include "engine/render/offscreen_renderer.h"

namespace engine {
namespace {

// The window's size for a design size: the design itself when it fits the desktop, otherwise
// the largest size of the same aspect within 90% of it.
void FittedSize(SDL_Window* window, Vec2 design, int* w, int* h) {
    float scale = 1;
    SDL_Rect usable;
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetDisplayUsableBounds(std::max(0, display), &usable) == 0 && usable.w > 0 && usable.h > 0) {
        scale = std::min({1.f, 0.9f * usable.w / design.x, 0.9f * usable.h / design.y});
    }
    *w = std::max(1, int(std::lround(design.x * scale)));
    *h = std::max(1, int(std::lround(design.y * scale)));
}

}  // namespace

struct WindowRenderer::Impl {
    Viewport* viewport = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<render_internal::Canvas> canvas;
    std::unique_ptr<OffscreenRenderer> offscreen;
    PresentPolicy present;
    int outW = 0, outH = 0;  ///< the output size of the last present
    /// The picture, kept between presents so a frame where little moved redraws only that part
    /// (a window's back buffer is undefined after a present). Only on accelerated renderers:
    /// SDL's software renderer rounds the source of a clipped, scaled copy to whole texels, so a
    /// sprite redrawn in part would not match the rest of it. Elsewhere every present draws
    /// everything straight to the window.
    bool keepFrame = false;
    SDL_Texture* frame = nullptr;
    int frameW = 0, frameH = 0;
    uint64_t presents = 0, regionRedraws = 0;
    bool videoStarted = false;

    /// The kept picture at `w` x `h` (made anew for another size); false without one.
    bool UseFrame(int w, int h) {
        if (!keepFrame) return false;
        if (frame && (frameW != w || frameH != h)) {
            SDL_DestroyTexture(frame);
            frame = nullptr;
        }
        if (!frame) {
            frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!frame) {
                log::Warning(std::string("No texture to keep the picture in (") + SDL_GetError() +
                             "): every frame is drawn whole");
                keepFrame = false;
                return false;
            }
            SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
            frameW = w, frameH = h;
            present.Invalidate();  // a new texture holds nothing yet
        }
        if (SDL_SetRenderTarget(renderer, frame) == 0) return true;
        log::Warning(std::string("Cannot draw into the kept picture (") + SDL_GetError() +
                     "): every frame is drawn whole");
        SDL_DestroyTexture(frame);
        frame = nullptr;
        keepFrame = false;
        return false;
    }

    ~Impl() {
        if (frame) SDL_DestroyTexture(frame);
        canvas.reset();
        offscreen.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

WindowRenderer::WindowRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowRenderer::~WindowRenderer() = default;

std::unique_ptr<WindowRenderer> WindowRenderer::Create(const WindowDef& def, Viewport& viewport) {
    auto impl = std::make_unique<Impl>();
    impl->viewport = &viewport;
    impl->present = PresentPolicy(def.present);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error(std::string("Cannot start SDL video (use --headless without a display): ") + SDL_GetError());
        return nullptr;
    }
    impl->videoStarted = true;
    int w = 0, h = 0;
    FittedSize(nullptr, def.designSize, &w, &h);
    impl->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        log::Error(std::string("Cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (def.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    if (!impl->renderer) {
        log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "): drawing in software");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0)
        impl->keepFrame = (info.flags & SDL_RENDERER_ACCELERATED) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    impl->canvas = std::make_unique<render_internal::Canvas>(impl->renderer, def.textCacheCapacity);
    // A picture in a texture needs no second copy in memory; one made by code makes it again when
    // a screenshot asks (from the art cache, as a rule).
    impl->canvas->releasePixelsAfterUpload = true;
    viewport = Viewport::Letterbox(def.designSize, {float(w), float(h)});
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(std::move(impl)));
}

void WindowRenderer::Render(const DrawList& list) {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &outW, &outH);
    SDL_GetWindowSize(impl_->window, &winW, &winH);
    // Input arrives in window coordinates, which differ from output pixels on high-density screens.
    *impl_->viewport = Viewport::Letterbox(list.designSize, {float(winW), float(winH)});
    if (outW != impl_->outW || outH != impl_->outH) impl_->present.Invalidate();
    const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    if (!impl_->present.ShouldPresent(list, now)) return;
    if (impl_->UseFrame(outW, outH)) {
        const std::optional<Rect> region = impl_->present.RedrawRegion(list);
        impl_->canvas->Draw(list, outW, outH, region);
        if (region) ++impl_->regionRedraws;
        SDL_SetRenderTarget(impl_->renderer, nullptr);
        SDL_RenderCopy(impl_->renderer, impl_->frame, nullptr, nullptr);
    } else {
        impl_->canvas->Draw(list, outW, outH);
    }
    SDL_RenderPresent(impl_->renderer);
    impl_->present.Presented(list, now);
    impl_->outW = outW;
    impl_->outH = outH;
    ++impl_->presents;
}

void WindowRenderer::Invalidate() {
    impl_->present.Invalidate();
}

bool WindowRenderer::SavePng(const DrawList& list, const std::string& path) {
    if (!impl_->offscreen) impl_->offscreen = std::make_unique<OffscreenRenderer>(64);
    return impl_->offscreen->SavePng(list, path);
}

void WindowRenderer::FitDesign(Vec2 designSize) {
    int w = 0, h = 0;
    FittedSize(impl_->window, designSize, &w, &h);
    SDL_SetWindowSize(impl_->window, w, h);
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

RenderStats WindowRenderer::Stats() const {
    RenderStats stats = impl_->canvas->Stats();
    stats.presents = impl_->presents;
    stats.regionRedraws = impl_->regionRedraws;
    return stats;
}

}  // namespace engine
