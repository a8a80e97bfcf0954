// The floor a windowed screen with one moving strip can reach: a bare SDL2 program (none of the
// client's code) that moves a 518x40 strip across a window of the client's size at 60 frames a
// second, and prints its own CPU time (user + system from /proc/self/stat, every thread: Mesa's
// llvmpipe draws on threads of the process) per present and per second.
//
//   strip_floor --mode straight   # each frame: clear, draw the strip, present
//   strip_floor --mode kept       # the strip redrawn into a kept whole-window texture, which is
//                                 # copied to the window and presented (a back buffer is undefined
//                                 # after a present, so a picture that is kept must be copied)
//   strip_floor --mode band       # only the strip's band redrawn, into a picture the window keeps:
//                                 # on OpenGL the back buffer, never swapped, its band copied to
//                                 # the window (GLX_MESA_copy_sub_buffer); in software the
//                                 # window's surface, its band updated (what the client does)
//   strip_floor --seconds 10 --fps 60 --width 518 --height 922
//
// The renderer is SDL's choice: SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 for
// software throughout. Prints one line:
//   "strip_floor <mode> <renderer>: 600 presents in 10.0 s, 1.23% of one core, 0.205 ms CPU a present"
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

double CpuSeconds() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0;
    // Fields after the name: state is the 3rd of the line; utime and stime are the 14th and 15th.
    unsigned long long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return 0;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Now() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentDrawable = unsigned long (*)();
using GlxCopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

int Usage() {
    std::fprintf(stderr,
                 "usage: strip_floor [--mode straight|kept|band] [--seconds S] [--fps N] [--width W] [--height H]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = "straight";
    double seconds = 10, fps = 60;
    int width = 518, height = 922;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--mode")
            mode = v;
        else if (a == "--seconds")
            seconds = std::atof(v);
        else if (a == "--fps")
            fps = std::atof(v);
        else if (a == "--width")
            width = std::atoi(v);
        else if (a == "--height")
            height = std::atoi(v);
        else
            return Usage();
    }
    if ((mode != "straight" && mode != "kept" && mode != "band") || seconds <= 0 || fps <= 0 || width < 64 ||
        height < 64)
        return Usage();

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "strip_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("strip floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "strip_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    constexpr int kStripW = 518, kStripH = 40;
    const int bandY = height / 3;

    // The strip: a picture with some detail (a gradient and bars, as a line of text would have),
    // drawn as a texture the way the client draws a rolling notice.
    SDL_Texture* strip =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, kStripW, kStripH);
    {
        static uint32_t pixels[kStripW * kStripH];
        for (int y = 0; y < kStripH; ++y)
            for (int x = 0; x < kStripW; ++x) {
                const bool bar = (x / 6) % 3 == 0 && y > 8 && y < 32;
                pixels[y * kStripW + x] = bar ? 0xf0e0a0ff : uint32_t(40 + x % 64) << 24 | 0x2060ff;
            }
        SDL_UpdateTexture(strip, nullptr, pixels, kStripW * 4);
        SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_BLEND);
    }
    const bool gl = std::string(info.name) == "opengl";
    GlxGetCurrentDisplay glxDisplay = nullptr;
    GlxGetCurrentDrawable glxDrawable = nullptr;
    GlxCopySubBuffer copySubBuffer = nullptr;
    if (mode == "band" && gl) {
        glxDisplay = reinterpret_cast<GlxGetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        glxDrawable = reinterpret_cast<GlxGetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
        copySubBuffer = reinterpret_cast<GlxCopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
        if (!glxDisplay || !glxDrawable || !copySubBuffer || !glxDisplay()) {
            // Not a failure: this GL has no way to show a part of a kept back buffer.
            std::printf("strip_floor band %s: not measured (no GLX_MESA_copy_sub_buffer)\n", info.name);
            return 0;
        }
    }
    // Shows the band (or, with `whole`, everything) of a picture kept by the window.
    auto showBand = [&](bool whole) {
        if (copySubBuffer) {
            SDL_RenderFlush(renderer);
            if (whole)
                copySubBuffer(glxDisplay(), glxDrawable(), 0, 0, width, height);
            else
                copySubBuffer(glxDisplay(), glxDrawable(), 0, height - bandY - kStripH, width, kStripH);
        } else if (!whole) {
            SDL_RenderFlush(renderer);
            const SDL_Rect rect{0, bandY, width, kStripH};
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
        } else {
            SDL_RenderPresent(renderer);
        }
    };
    SDL_Texture* kept = nullptr;
    if (mode == "kept") {
        kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!kept || SDL_SetRenderTarget(renderer, kept) != 0) {
            std::fprintf(stderr, "strip_floor: no kept texture on this renderer: %s\n", SDL_GetError());
            return 1;
        }
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(renderer, nullptr);
    }

    const SDL_Rect band{0, bandY, width, kStripH};
    auto drawBackground = [&](const SDL_Rect* area) {
        SDL_SetRenderDrawColor(renderer, 30, 40, 90, 255);
        if (area)
            SDL_RenderFillRect(renderer, area);
        else
            SDL_RenderClear(renderer);
    };
    auto drawStrip = [&](int frame) {
        // Moves 2 pixels a frame, leaving on the left and coming back on the right.
        const int x = width - (frame * 2) % (width + kStripW);
        const SDL_Rect dst{x, bandY, kStripW, kStripH};
        SDL_RenderCopy(renderer, strip, nullptr, &dst);
    };

    // The first frames fill the window (and, in "band", both buffers) before anything is counted.
    for (int frame = 0; frame < 3; ++frame) {
        if (kept) SDL_SetRenderTarget(renderer, kept);
        drawBackground(nullptr);
        drawStrip(frame);
        if (kept) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, kept, nullptr, nullptr);
        }
        if (mode == "band")
            showBand(true);
        else
            SDL_RenderPresent(renderer);
    }

    const double start = Now(), cpuStart = CpuSeconds();
    const double interval = 1 / fps;
    double next = start;
    long presents = 0;
    for (int frame = 3; Now() - start < seconds; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (mode == "straight") {
            drawBackground(nullptr);
            drawStrip(frame);
        } else if (mode == "kept") {
            SDL_SetRenderTarget(renderer, kept);
            SDL_RenderSetClipRect(renderer, &band);
            drawBackground(&band);
            drawStrip(frame);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, kept, nullptr, nullptr);
        } else {
            SDL_RenderSetClipRect(renderer, &band);
            drawBackground(&band);
            drawStrip(frame);
            SDL_RenderSetClipRect(renderer, nullptr);
        }
        if (mode == "band")
            showBand(false);
        else
            SDL_RenderPresent(renderer);
        ++presents;
        next += interval;
        const double left = next - Now();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
    const double wall = Now() - start, cpu = CpuSeconds() - cpuStart;
    std::printf("strip_floor %s %s: %ld presents in %.1f s, %.2f%% of one core, %.3f ms CPU a present\n", mode.c_str(),
                info.name, presents, wall, 100 * cpu / wall, presents ? 1000 * cpu / presents : 0.0);
    if (kept) SDL_DestroyTexture(kept);
    SDL_DestroyTexture(strip);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
