// Internal to engine_render: the one code path that draws a DrawList into an SDL_Renderer, used
// by the window and by the offscreen (PNG) renderer alike. It owns the textures it makes for that
// renderer: sprites uploaded on first use and freed once the sprite is gone (a weak_ptr beside
// each texture, swept every frame), and rendered texts in an LRU cache keyed by text, font, pixel
// size, colour and wrap width.
//
// Design units are mapped to the output by one scale and offset (the letterbox); everything
// outside the letterbox is black. Unrotated, unfilled images are plain copies (fast on every
// renderer); rotated or partly filled ones are textured triangles (SDL_RenderGeometry).
//
// Damage: Damage(last, next) says which output pixels can differ between two lists drawn at
// one size: the boxes, as drawn, of every item that moved, faded, changed, came or went, at its
// old place and its new one. DrawRegions(next, damage) over last's picture then gives what
// Draw(next) gives, pixel for pixel: every item that touches a pixel outside the damage is the
// same in both lists and in the same order. A text's box is its rendered texture's, so texts
// are bounded like images.
//
//   auto damage = canvas.Damage(last, next, w, h);        // none: draw everything
//   if (damage) canvas.DrawRegions(next, w, h, *damage); else canvas.Draw(next, w, h);
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_stats.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render_internal {

class FontLibrary;

/// A rectangle of output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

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
    /// The output pixels that can differ between `last` and `next` drawn at `outputW` x
    /// `outputH`, as a few rectangles (empty: none); none when everything must be drawn (another
    /// design size or clear colour, or damage over most of the output).
    std::optional<std::vector<PixelRect>> Damage(const DrawList& last, const DrawList& next, int outputW, int outputH);
    /// Draws `list` again inside `regions` only, over an output that holds the picture of the
    /// list that Damage compared it with.
    void DrawRegions(const DrawList& list, int outputW, int outputH, const std::vector<PixelRect>& regions);
    RenderStats Stats() const;
    /// Draw scaled copies from copies scaled once to their output size, then copied 1:1. SDL's
    /// software renderer recomputes the source of a clipped, scaled copy in whole texels, so a
    /// copy redrawn inside a region would not match the rest of it; a 1:1 copy clips exactly. It
    /// scales by the same rule either way (SDL itself scales through such a copy at the edges),
    /// so a full draw looks as before. Software renderers that redraw regions set it.
    bool exactScaledCopies = false;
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

    struct ScaledTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };

    Mapping MapFor(Vec2 design, int outputW, int outputH) const;
    /// Fills the mapping's clip box with the clear colour and draws every item into it; with
    /// `within`, only the items whose boxes (boxScratch_) meet it.
    void DrawArea(const DrawList& list, const Mapping& m, const PixelRect* within = nullptr);
    /// The output pixels `item` can touch (none: it draws nothing).
    std::optional<PixelRect> Box(const Mapping& m, const DrawItem& item);
    /// Where a text's texture goes (false: it draws nothing).
    bool PlaceText(const Mapping& m, const engine::DrawText& text, const TextTexture** t, float* x, float* y);
    SDL_Texture* ScaledFor(const SpritePtr& sprite, SDL_Texture* texture, int w, int h);
    bool SetClip(const Mapping& m, const std::optional<Rect>& clip);
    void DrawImage(const Mapping& m, const engine::DrawImage& image);
    void DrawText(const Mapping& m, const engine::DrawText& text);
    SDL_Texture* TextureFor(const SpritePtr& sprite);
    const TextTexture* TextFor(const engine::DrawText& text, int pixelSize, int wrapPx);
    void SweepSprites();

    SDL_Renderer* renderer_;
    std::shared_ptr<FontLibrary> fonts_;
    std::unordered_map<uint64_t, SpriteTexture> sprites_;
    std::map<std::tuple<uint64_t, int, int>, ScaledTexture> scaled_;  ///< by sprite id and size (exactScaledCopies)
    std::size_t scaledPixels_ = 0;
    std::vector<std::optional<PixelRect>> boxScratch_;  ///< DrawRegions: each item's box
    std::size_t textCapacity_;
    std::list<TextTexture> texts_;  ///< most recently used first
    std::unordered_map<std::string, std::list<TextTexture>::iterator> textIndex_;
    uint64_t textHits_ = 0, textMisses_ = 0;
    std::string keyScratch_;
};

}  // namespace engine::render_internal
