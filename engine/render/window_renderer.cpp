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

// GLX_MESA_copy_sub_buffer (Mesa on X11, llvmpipe included): copies a part of the back buffer to
// the window without a swap, so the back buffer keeps its picture and is the kept picture itself.
using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentDrawable = unsigned long (*)();
using GlxQueryExtensionsString = const char* (*)(void* display, int screen);
using GlxCopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);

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
    /// How a present keeps the picture and shows what changed (chosen once, at Create):
    enum class Keep {
        None,           ///< every present draws everything and swaps
        Texture,        ///< damage redrawn into `frame`, which is copied whole to the window and swapped
        BackBuffer,     ///< damage redrawn into the back buffer, its rectangles copied to the window (no swap)
        WindowSurface,  ///< SDL's software renderer: damage redrawn into the window's surface, its rectangles updated
    };
    Keep keep = Keep::None;
    GlxGetCurrentDisplay glxDisplay = nullptr;
    GlxGetCurrentDrawable glxDrawable = nullptr;
    GlxCopySubBuffer glxCopySubBuffer = nullptr;
    /// Keep::BackBuffer: the back buffer holds the last presented picture (false after a swap).
    bool backBufferHolds = false;
    SDL_Texture* frame = nullptr;
    int frameW = 0, frameH = 0;
    uint64_t presents = 0, regionRedraws = 0, pixelsDrawn = 0;

    /// Shows `regions` of the back buffer (the whole output without), GL's rows counted from the bottom.
    void CopySubBuffer(const std::vector<render_internal::PixelRect>* regions, int w, int h) {
        void* display = glxDisplay();
        const unsigned long drawable = glxDrawable();
        if (!regions) {
            glxCopySubBuffer(display, drawable, 0, 0, w, h);
            return;
        }
        for (const auto& r : *regions) glxCopySubBuffer(display, drawable, r.x, h - r.y - r.h, r.w, r.h);
    }

    /// Looks for the copy of a part of the back buffer (see above); false without it.
    bool FindCopySubBuffer() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::string(driver) != "x11") return false;
        glxDisplay = reinterpret_cast<GlxGetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        glxDrawable = reinterpret_cast<GlxGetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
        auto query = reinterpret_cast<GlxQueryExtensionsString>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        glxCopySubBuffer = reinterpret_cast<GlxCopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        if (!glxDisplay || !glxDrawable || !query || !glxCopySubBuffer || !glxDisplay() || !glxDrawable()) return false;
        const char* extensions = query(glxDisplay(), 0);
        if (!extensions) return false;
        // Whole names only: one extension's name may begin another's.
        const std::string list = std::string(" ") + extensions + " ";
        return list.find(" GLX_MESA_copy_sub_buffer ") != std::string::npos;
    }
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
    using Keep = Impl::Keep;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0) {
        const std::string name = info.name ? info.name : "";
        if (name == "software") {
            // It draws into the window's surface, which stays between presents.
            impl->keep = Keep::WindowSurface;
        } else if (name == "opengl" && impl->FindCopySubBuffer()) {
            impl->keep = Keep::BackBuffer;
        } else if ((info.flags & SDL_RENDERER_ACCELERATED) && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            impl->keep = Keep::Texture;
        }
        log::Info("Window renderer " + name + ", the picture kept " +
                  (impl->keep == Keep::WindowSurface ? "in the window's surface"
                   : impl->keep == Keep::BackBuffer  ? "in the back buffer"
                   : impl->keep == Keep::Texture     ? "in a texture"
                                                     : "nowhere"));
    }
    impl->keepFrame = impl->keep == Keep::Texture;
    impl->canvas = std::make_unique<render_internal::Canvas>(impl->renderer, def.textCacheCapacity);
    impl->canvas->exactScaledCopies = impl->keep == Keep::WindowSurface;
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
    const bool resized = outW != impl_->outW || outH != impl_->outH;
    if (resized) impl_->present.Invalidate();
    const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    if (!impl_->present.ShouldPresent(list, now)) return;
    using Keep = Impl::Keep;
    // First: a texture made anew for the picture holds nothing, and UseFrame then invalidates.
    const bool kept = impl_->keep != Keep::Texture || impl_->UseFrame(outW, outH);
    std::optional<std::vector<render_internal::PixelRect>> damage;
    const DrawList* last = impl_->present.LastPresented();
    if (kept && impl_->keep != Keep::None && last && (impl_->keep != Keep::BackBuffer || impl_->backBufferHolds))
        damage = impl_->canvas->Damage(*last, list, outW, outH);
    if (damage) {
        impl_->canvas->DrawRegions(list, outW, outH, *damage);
        ++impl_->regionRedraws;
        for (const auto& r : *damage) impl_->pixelsDrawn += uint64_t(r.w) * uint64_t(r.h);
    } else {
        impl_->canvas->Draw(list, outW, outH);
        impl_->pixelsDrawn += uint64_t(outW) * uint64_t(outH);
    }
    switch (kept ? impl_->keep : Keep::None) {
        case Keep::None:
            SDL_RenderPresent(impl_->renderer);
            break;
        case Keep::Texture:
            SDL_SetRenderTarget(impl_->renderer, nullptr);
            SDL_RenderCopy(impl_->renderer, impl_->frame, nullptr, nullptr);
            SDL_RenderPresent(impl_->renderer);
            break;
        case Keep::BackBuffer:
            if (resized) {
                // A swap lets the driver take the window's new size for its buffers (Mesa's
                // software GL sizes them at a swap); the back buffer is undefined after it, so
                // the next present draws whole again.
                SDL_RenderPresent(impl_->renderer);
                impl_->backBufferHolds = false;
                break;
            }
            // Otherwise never swapped: the back buffer keeps the picture.
            SDL_RenderFlush(impl_->renderer);
            impl_->CopySubBuffer(damage ? &*damage : nullptr, outW, outH);
            impl_->backBufferHolds = true;
            break;
        case Keep::WindowSurface:
            if (damage) {
                SDL_RenderFlush(impl_->renderer);
                std::vector<SDL_Rect> rects;
                for (const auto& r : *damage) rects.push_back({r.x, r.y, r.w, r.h});
                if (!rects.empty()) SDL_UpdateWindowSurfaceRects(impl_->window, rects.data(), int(rects.size()));
            } else {
                SDL_RenderPresent(impl_->renderer);
            }
            break;
    }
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

bool WindowRenderer::ReadPicture(std::vector<uint32_t>& argb, int* w, int* h) {
    using Keep = Impl::Keep;
    if (impl_->keep == Keep::None || impl_->outW <= 0 || impl_->outH <= 0) return false;
    if (impl_->keep == Keep::Texture && !impl_->frame) return false;
    if (impl_->keep == Keep::BackBuffer && !impl_->backBufferHolds) return false;
    argb.assign(std::size_t(impl_->outW) * std::size_t(impl_->outH), 0);
    if (impl_->keep == Keep::Texture) SDL_SetRenderTarget(impl_->renderer, impl_->frame);
    const int ok =
        SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), impl_->outW * 4);
    if (impl_->keep == Keep::Texture) SDL_SetRenderTarget(impl_->renderer, nullptr);
    *w = impl_->outW;
    *h = impl_->outH;
    return ok == 0;
}

RenderStats WindowRenderer::Stats() const {
    RenderStats stats = impl_->canvas->Stats();
    stats.presents = impl_->presents;
    stats.regionRedraws = impl_->regionRedraws;
    stats.pixelsDrawn = impl_->pixelsDrawn;
    stats.outputPixels = uint64_t(impl_->outW) * uint64_t(impl_->outH);
    return stats;
}

}  // namespace engine
