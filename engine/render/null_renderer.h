// The renderer of headless clients: frames draw nothing and need no display. Screenshots still
// work: SavePng draws the list with the offscreen (software) renderer, made on first use.
#pragma once

#include <memory>

#include "engine/render/draw_list.h"

namespace engine {

class OffscreenRenderer;

class NullRenderer : public Renderer {
  public:
    NullRenderer();
    ~NullRenderer() override;
    void Render(const DrawList& list) override { ++frames_; }
    bool SavePng(const DrawList& list, const std::string& path) override;
    int Frames() const { return frames_; }

  private:
    int frames_ = 0;
    std::unique_ptr<OffscreenRenderer> offscreen_;
};

}  // namespace engine
