/*
 * Draw works out one mapping from design units to pixels, paints the background, then goes through
 * the items in list order, so later items cover earlier ones. Each item first gets its clip
 * rectangle, then goes to DrawImage or DrawText, which fetch a texture from the sprite or text
 * cache and make it on a miss. Textures are shared between items, so tint and alpha are set again
 * before each use. After the items, textures of sprites that no longer exist are freed.
 */
#include "engine/render/internal/canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/platform/log.h"
#include "engine/render/internal/fill_geometry.h"
#include "engine/render/internal/font_library.h"

namespace engine::render_internal {
namespace {

// Alpha 0.5 on a colour with a = 255 gives 127.5, rounded to 128. The clamp keeps an alpha outside
// 0..1 from wrapping around in the 8-bit result.
Uint8 AlphaOf(Color c, float alpha) {
    return Uint8(std::lround(std::clamp(alpha, 0.f, 1.f) * c.a));
}

}  // namespace

// The text cache holds at least one entry, because TextFor returns the entry it has just added and
// a capacity of 0 would evict that at once.
Canvas::Canvas(SDL_Renderer* renderer, std::size_t textCacheCapacity)
    : renderer_(renderer), fonts_(FontLibrary::Shared()), textCapacity_(std::max<std::size_t>(1, textCacheCapacity)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Must run while the renderer still exists: SDL_DestroyRenderer frees the renderer's textures
// itself, and these pointers would then dangle.
Canvas::~Canvas() {
    for (auto& [id, s] : sprites_) SDL_DestroyTexture(s.texture);
    for (auto& t : texts_) SDL_DestroyTexture(t.texture);
}

RenderStats Canvas::Stats() const {
    return {sprites_.size(), texts_.size(), textHits_, textMisses_};
}

void Canvas::Draw(const DrawList& list, int outputW, int outputH, const std::optional<Rect>& region) {
    Mapping m;
    const Vec2 design = list.designSize;
    if (design.x > 0 && design.y > 0) {
        m.scale = std::min(outputW / design.x, outputH / design.y);
    }
    const float w = design.x * m.scale, h = design.y * m.scale;
    m.offsetX = (outputW - w) / 2;
    m.offsetY = (outputH - h) / 2;
    // Edges are rounded, not the size. A 720x1280 design in 518x922 has scale 0.7194, height
    // 920.89 and offsetY 0.56, so the picture covers rows 1 up to 921.
    m.clipX0 = std::round(m.offsetX);
    m.clipY0 = std::round(m.offsetY);
    m.clipX1 = std::round(m.offsetX + w);
    m.clipY1 = std::round(m.offsetY + h);

    if (region) {
        // Every item is clipped to the region's pixels (a pixel more each side for filtering and
        // anti-aliased edges); the bars outside the letterbox are already there.
        m.clipX0 = std::max(m.clipX0, std::floor(m.offsetX + region->x * m.scale) - 1);
        m.clipY0 = std::max(m.clipY0, std::floor(m.offsetY + region->y * m.scale) - 1);
        m.clipX1 = std::min(m.clipX1, std::ceil(m.offsetX + (region->x + region->w) * m.scale) + 1);
        m.clipY1 = std::min(m.clipY1, std::ceil(m.offsetY + (region->y + region->h) * m.scale) + 1);
        // The region lies wholly outside the picture or is empty, so what the output holds stays
        // as it is.
        if (m.clipX1 <= m.clipX0 || m.clipY1 <= m.clipY0) return;
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const SDL_Rect box{int(m.clipX0), int(m.clipY0), int(m.clipX1 - m.clipX0), int(m.clipY1 - m.clipY0)};
    const Color bg = list.clearColor;
    SDL_RenderSetClipRect(renderer_, &box);
    // With blending off the background replaces the old pixels, which a region redraw depends on.
    // Blending comes back before the items, since flat rectangles use the renderer's mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const DrawItem& item : list.items) {
        if (const auto* image = std::get_if<engine::DrawImage>(&item)) {
            if (SetClip(m, image->clip)) DrawImage(m, *image);
        } else if (const auto* text = std::get_if<engine::DrawText>(&item)) {
            if (SetClip(m, text->clip)) DrawText(m, *text);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SweepSprites();
}

// Narrows the mapping's bounds by the item's own clip, so an item can never draw outside the
// letterbox or the redrawn region. False means no pixel is left and the caller skips the item.
bool Canvas::SetClip(const Mapping& m, const std::optional<Rect>& clip) {
    float x0 = m.clipX0, y0 = m.clipY0, x1 = m.clipX1, y1 = m.clipY1;
    if (clip) {
        x0 = std::max(x0, std::round(m.offsetX + clip->x * m.scale));
        y0 = std::max(y0, std::round(m.offsetY + clip->y * m.scale));
        x1 = std::min(x1, std::round(m.offsetX + (clip->x + clip->w) * m.scale));
        y1 = std::min(y1, std::round(m.offsetY + (clip->y + clip->h) * m.scale));
    }
    if (x1 <= x0 || y1 <= y0) return false;
    const SDL_Rect r{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
    return true;
}

void Canvas::DrawImage(const Mapping& m, const engine::DrawImage& image) {
    const Uint8 a = AlphaOf(image.color, image.alpha);
    // Leaving before TextureFor means an invisible image does not cause its sprite to be made or
    // uploaded. It also keeps the divisions by width and height below away from zero.
    if (a == 0 || image.rect.w <= 0 || image.rect.h <= 0) return;
    SDL_Texture* texture = image.sprite ? TextureFor(image.sprite) : nullptr;
    // Without this a sprite that has no texture would show as a flat rectangle in its tint colour.
    if (image.sprite && !texture) return;
    const Color c = image.color;
    // A fill of 1 or more shows the whole image, so it can take the plain copy below when it is
    // not rotated.
    const bool partial = image.filled && image.fillAmount < 1;

    if (!partial && image.rotationDeg == 0) {
        const SDL_FRect dst{m.offsetX + image.rect.x * m.scale, m.offsetY + image.rect.y * m.scale,
                            image.rect.w * m.scale, image.rect.h * m.scale};
        if (texture) {
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, a);
            SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        } else {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a);
            SDL_RenderFillRectF(renderer_, &dst);
        }
        return;
    }

    const FillSpec fill{image.filled, image.fillMethod, image.fillAmount, image.fillOrigin, image.fillClockwise};
    const std::vector<Vec2> local = FillTriangles(image.rect.w, image.rect.h, fill);
    if (local.empty()) return;
    const double rad = image.rotationDeg * std::numbers::pi / 180;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    const Vec2 pivot{image.pivot.x * image.rect.w, image.pivot.y * image.rect.h};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(local.size());
    for (Vec2 p : local) {
        // Clockwise on screen, because y grows downwards.
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        // With a 100x100 box at 0,0, a centre pivot and 90 degrees, the corner (0, 0) has dx = dy
        // = -50 and lands on x = 50 + 50 = 100, y = 50 - 50 = 0: top left turns to top right.
        const float x = image.rect.x + pivot.x + dx * cs - dy * sn;
        const float y = image.rect.y + pivot.y + dx * sn + dy * cs;
        // Texture coordinates come from the point before rotation, so a partial fill uncovers its
        // part of the picture instead of squeezing all of it in.
        vertices.push_back(SDL_Vertex{{m.offsetX + x * m.scale, m.offsetY + y * m.scale},
                                      {c.r, c.g, c.b, a},
                                      {p.x / image.rect.w, p.y / image.rect.h}});
    }
    if (texture) {
        // The vertex colour carries the tint; the texture's own modulation must not apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // No index list is passed, so each run of three vertices is one triangle.
    SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), nullptr, 0);
}

SDL_Texture* Canvas::TextureFor(const SpritePtr& sprite) {
    if (auto it = sprites_.find(sprite->id); it != sprites_.end()) return it->second.texture;
    const std::vector<uint32_t>& pixels = sprite->Pixels();  // drawn now when it waited for its first use
    if (sprite->width <= 0 || sprite->height <= 0 ||
        pixels.size() != std::size_t(sprite->width) * std::size_t(sprite->height)) {
        log::Warning("Sprite \"" + sprite->name + "\" has " + std::to_string(pixels.size()) + " pixels for " +
                     std::to_string(sprite->width) + "x" + std::to_string(sprite->height) + ": not drawn");
        // The null entry makes later lookups return at once, so the warning is logged once and not
        // every frame while the sprite lives.
        sprites_[sprite->id] = {sprite, nullptr};
        return nullptr;
    }
    // 0xRRGGBBAA words are exactly SDL's packed RGBA8888.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, sprite->width, sprite->height);
    if (!texture) {
        log::Error("Cannot create a texture for sprite \"" + sprite->name + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), sprite->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Only after SDL_UpdateTexture has copied them: `pixels` refers to the sprite's own vector,
    // which this empties.
    if (releasePixelsAfterUpload) sprite->ReleasePixels();
    sprites_[sprite->id] = {sprite, texture};
    return texture;
}

void Canvas::SweepSprites() {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the cached texture for a text or renders a new one; null when there is no font or SDL
// fails. The pointer is good until a later call evicts the entry, so use it before asking for
// another text.
const Canvas::TextTexture* Canvas::TextFor(const engine::DrawText& text, int pixelSize, int wrapPx) {
    std::string resolved;
    TTF_Font* font = fonts_->Get(text.font, pixelSize, text.text, &resolved);
    if (!font) return nullptr;

    std::string& key = keyScratch_;
    // The key has the font that Get settled on, so two names that fall back to the same font share
    // a texture. Alpha is left out because DrawText applies it when copying; a fading text keeps
    // one entry. Colour 255, 128, 0 becomes 16744448.
    key.assign(text.text);
    key += '\0';
    key += resolved;
    key += '\0';
    key += std::to_string(pixelSize) + ',' + std::to_string(wrapPx) + ',' + std::to_string(int(text.hAlign)) + ',' +
           std::to_string(text.color.r << 16 | text.color.g << 8 | text.color.b);
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        ++textHits_;
        // Splicing moves the list node without invalidating iterators, so the one in textIndex_
        // stays correct.
        texts_.splice(texts_.begin(), texts_, it->second);
        return &*it->second;
    }
    ++textMisses_;

    const SDL_Color colour{text.color.r, text.color.g, text.color.b, 255};
    SDL_Surface* surface = nullptr;
    if (wrapPx >= 0) {
        // The alignment stays set on the font object, which other texts use too, so it is set
        // before each wrapped rendering.
        TTF_SetFontWrappedAlign(font, text.hAlign == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : text.hAlign == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_LEFT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), colour, Uint32(wrapPx));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.text.c_str(), colour);
    }
    if (!surface) {
        log::Warning(std::string("Cannot render a text: ") + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture entry{key, texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    texts_.push_front(std::move(entry));
    textIndex_[texts_.front().key] = texts_.begin();
    while (texts_.size() > textCapacity_) {
        SDL_DestroyTexture(texts_.back().texture);
        // The index entry goes first because its key is read from the list node that pop_back
        // destroys.
        textIndex_.erase(texts_.back().key);
        texts_.pop_back();
    }
    return &texts_.front();
}

void Canvas::DrawText(const Mapping& m, const engine::DrawText& text) {
    const Uint8 a = AlphaOf(text.color, text.alpha);
    if (a == 0 || text.text.empty() || text.size <= 0) return;
    // Text is rendered at its final pixel size and never stretched: size 30 at scale 0.7194 is
    // 21.6, so 22 pixels.
    const int pixelSize = std::max(1, int(std::lround(text.size * text.scale * m.scale)));
    // -1: one line. 0: wrapped at newlines only. Otherwise wrapped at the box's width.
    int wrapPx = -1;
    if (text.wrap) {
        wrapPx = std::max(1, int(std::lround(text.rect.w * m.scale)));
    } else if (text.text.find('\n') != std::string::npos) {
        wrapPx = 0;
    }
    const TextTexture* t = TextFor(text, pixelSize, wrapPx);
    if (!t) return;

    const float rx = m.offsetX + text.rect.x * m.scale, ry = m.offsetY + text.rect.y * m.scale;
    const float rw = text.rect.w * m.scale, rh = text.rect.h * m.scale;
    float x = rx, y = ry;
    // A text larger than its box sticks out evenly on both sides: 140 pixels centred in 100 start
    // 20 left of the box.
    if (text.hAlign == HAlign::Center) x = rx + (rw - t->w) / 2;
    if (text.hAlign == HAlign::Right) x = rx + rw - t->w;
    if (text.vAlign == VAlign::Middle) y = ry + (rh - t->h) / 2;
    if (text.vAlign == VAlign::Bottom) y = ry + rh - t->h;
    // Whole pixels keep glyphs sharp.
    const SDL_FRect dst{std::round(x), std::round(y), float(t->w), float(t->h)};
    SDL_SetTextureAlphaMod(t->texture, a);
    if (text.rotationDeg == 0) {
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    } else {
        // The text turns about the centre of its box, not of its texture, and SDL wants that point
        // relative to dst. For an 80 pixel text at the left of a 200 pixel box it is x = 100,
        // beyond the text's right edge.
        const SDL_FPoint centre{rx + rw / 2 - dst.x, ry + rh / 2 - dst.y};
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, text.rotationDeg, &centre, SDL_FLIP_NONE);
    }
}

}  // namespace engine::render_internal
