// Internal to engine_render: the one code path that draws a DrawList into an SDL_Renderer, used
// by the window and by the offscreen (PNG) renderer alike. It owns the textures it makes for that
// renderer: sprites uploaded on first use and freed once the sprite is gone (a weak_ptr beside
// each texture, swept every frame), and rendered texts in an LRU cache keyed by text, font, pixel
// size, colour and wrap width.
//
// Design units are mapped to the output by one scale and offset (the letterbox); everything
// outside the letterbox is black. Unrotated, unfilled images are plain copies (fast on every
// renderer); rotated or partly filled ones are textured triangles (SDL_RenderGeometry).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/render_stats.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render_internal {

class FontLibrary;

class Canvas {
  public:
    Canvas(SDL_Renderer* renderer, std::size_t textCacheCapacity);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Draws `list` letterboxed into `outputW` x `outputH` pixels (does not present). With
    /// `region` (design units) only that part of the picture is drawn again, over what the output
    /// holds: it must hold the same list's picture but for what changed inside the region.
    void Draw(const DrawList& list, int outputW, int outputH, const std::optional<Rect>& region = std::nullopt);
    RenderStats Stats() const;
    /// After uploading a sprite that can make its pixels again, free them (Sprite::ReleasePixels):
    /// the texture holds the picture. The window sets it; the offscreen renderer, whose
    /// screenshots are rare, keeps them.
    bool releasePixelsAfterUpload = false;

  private:
    struct Mapping {
        float scale = 1, offsetX = 0, offsetY = 0;
        float clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  ///< the letterbox, in pixels
    };
    struct SpriteTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    struct TextTexture {
        std::string key;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };

    bool SetClip(const Mapping& m, const std::optional<Rect>& clip);
    void DrawImage(const Mapping& m, const engine::DrawImage& image);
    void DrawText(const Mapping& m, const engine::DrawText& text);
    SDL_Texture* TextureFor(const SpritePtr& sprite);
    const TextTexture* TextFor(const engine::DrawText& text, int pixelSize, int wrapPx);
    void SweepSprites();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unordered_map<uint64_t, SpriteTexture> sprites_;
    std::size_t textCapacity_;
    std::list<TextTexture> texts_;  ///< most recently used first
    std::unordered_map<std::string, std::list<TextTexture>::iterator> textIndex_;
    uint64_t textHits_ = 0, textMisses_ = 0;
    std::string keyScratch_;
};

}  // namespace engine::render_internal
