// Draws into a memory surface with SDL's software renderer: no display, no window, no GPU. Used
// for screenshots (the automation `screenshot` command, also in headless mode) and by tests that
// read pixels back. The surface has the list's design size; caches live as long as the object.
//
//   OffscreenRenderer offscreen;
//   offscreen.SavePng(list, "shot.png");
#pragma once

#include <memory>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/render_stats.h"

namespace engine {

class OffscreenRenderer : public Renderer {
  public:
    explicit OffscreenRenderer(std::size_t textCacheCapacity = 512);
    ~OffscreenRenderer() override;

    /// Draws into the surface (made or remade at the list's design size).
    void Render(const DrawList& list) override;
    /// Render(list), then writes the surface as a PNG. Errors are logged.
    bool SavePng(const DrawList& list, const std::string& path) override;
    RenderStats Stats() const;

  private:
    bool Draw(const DrawList& list);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
