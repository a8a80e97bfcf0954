// The SDL2 window backend: a resizable window sized for the design resolution of the current
// orientation (shrunk to fit the desktop when needed), vsync, the design picture letterboxed
// (aspect kept, black bars). Each frame it records the letterbox in the shared Viewport, which
// the event pump uses to turn window positions into design units.
//
// It presents only frames that look different (see present_policy.h): an unchanged frame costs
// a comparison of draw lists, not a redraw. A present redraws only the damage (see
// internal/canvas.h: the boxes of what moved, faded, changed, came or went) over the picture it
// keeps, and shows only that where it can:
//   - SDL's software renderer: the window's own surface keeps the picture; the damage is redrawn
//     there and only its rectangles are sent to the window;
//   - OpenGL with GLX_MESA_copy_sub_buffer (Mesa on X11): the back buffer keeps it, because it is
//     never swapped; the damaged rectangles are copied to the window;
//   - other accelerated renderers: a texture keeps it, copied whole to the window each present
//     (a back buffer is undefined after a swap);
//   - otherwise every present draws everything.
// Invalidate() when the window's picture is lost (expose); a change of the window's size is
// noticed here. Both lead to a whole redraw.
//
//   Viewport viewport;
//   auto window = WindowRenderer::Create({.title = "Casino", .designSize = screen.DesignSize()}, viewport);
//   screen.AddChangeListener([&](ScreenOrientation) { window->FitDesign(screen.DesignSize()); });
//   window->Render(list);                          // draws and presents
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/viewport.h"
#include "engine/render/draw_list.h"
#include "engine/render/present_policy.h"
#include "engine/render/render_stats.h"

namespace engine {

struct WindowDef {
    std::string title = "Casino";
    Vec2 designSize{720, 1280};
    bool vsync = true;
    PresentPolicyDef present;
    std::size_t textCacheCapacity = 512;
};

class WindowRenderer : public Renderer {
  public:
    /// Null (error logged) when SDL's video or the window cannot be started.
    static std::unique_ptr<WindowRenderer> Create(const WindowDef& def, Viewport& viewport);
    ~WindowRenderer() override;

    /// Draws `list` and presents it, unless the window already shows that picture (or, for slow
    /// movers, one close enough for now).
    void Render(const DrawList& list) override;
    /// The next Render presents whatever it is given: the window was exposed.
    void Invalidate();
    /// Draws `list` offscreen at the design size (not the window's size) and writes a PNG.
    bool SavePng(const DrawList& list, const std::string& path) override;
    /// Resizes the window for a new design size (an orientation change), fitted to the desktop.
    void FitDesign(Vec2 designSize);
    RenderStats Stats() const;
    /// The picture the window keeps (ARGB, row by row) at the size of the last present; false
    /// where it keeps none (every present drawn whole). For tests: a present that redrew only
    /// the damage must leave the picture a whole redraw gives.
    bool ReadPicture(std::vector<uint32_t>& argb, int* w, int* h);

  private:
    struct Impl;
    explicit WindowRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
