/*
 * Paints a draw list through an SDL renderer, either as a whole picture or only in the parts that
 * changed. MapFor fits the design size into the output, DrawArea paints the background and then
 * the items in list order, and DrawImage and DrawText turn one item into SDL calls. For a partial
 * frame, Damage compares two lists and yields pixel regions of the form DrawRegions takes; both
 * find an item's extent with Box, so Box has to cover whatever the drawing code touches. Sprite
 * textures, their scaled copies and rendered texts are cached in the canvas. Sprite entries go
 * once their sprite is gone, text entries when newer ones push them out.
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

// The product is rounded, so a very faint item can come out as 0 and is then skipped altogether:
// c.a 200 with alpha 0.5 gives 100, with alpha 0.002 it gives 0. Box, DrawImage and PlaceText use
// the same rounding, so they agree on what is invisible.
Uint8 AlphaOf(Color c, float alpha) {
    return Uint8(std::lround(std::clamp(alpha, 0.f, 1.f) * c.a));
}

}  // namespace

// The text cache holds at least one entry even when 0 is asked for: TextFor returns a pointer to
// the newest entry, which must survive its own trimming loop.
Canvas::Canvas(SDL_Renderer* renderer, std::size_t textCacheCapacity)
    : renderer_(renderer), fonts_(FontLibrary::Shared()), textCapacity_(std::max<std::size_t>(1, textCacheCapacity)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Canvas::~Canvas() {
    // The renderer must still exist here, because SDL frees a renderer's textures along with it.
    for (auto& [key, s] : scaled_) SDL_DestroyTexture(s.texture);
    for (auto& [id, s] : sprites_) SDL_DestroyTexture(s.texture);
    for (auto& t : texts_) SDL_DestroyTexture(t.texture);
}

RenderStats Canvas::Stats() const {
    // The sprite count includes sprites TextureFor refused, as it keeps an entry without a texture
    // for them.
    return {sprites_.size(), texts_.size(), textHits_, textMisses_};
}

// Scales by the tighter axis and centres the rest. A 720x1280 design in a 1000x1000 output gets
// scale min(1.389, 0.781) = 0.78125, so it is 562.5 wide with offsetX 218.75. The offsets stay
// fractional for placing items, while the clip edges are rounded to whole pixels, here 219 to 781,
// so that the later casts to int lose nothing.
Canvas::Mapping Canvas::MapFor(Vec2 design, int outputW, int outputH) const {
    Mapping m;
    if (design.x > 0 && design.y > 0) {
        m.scale = std::min(outputW / design.x, outputH / design.y);
    }
    const float w = design.x * m.scale, h = design.y * m.scale;
    m.offsetX = (outputW - w) / 2;
    m.offsetY = (outputH - h) / 2;
    m.clipX0 = std::round(m.offsetX);
    m.clipY0 = std::round(m.offsetY);
    m.clipX1 = std::round(m.offsetX + w);
    m.clipY1 = std::round(m.offsetY + h);
    return m;
}

// `region` is in design units, unlike the output pixels DrawRegions takes. Without one, the whole
// output is repainted, bars included; with one, pixels outside it keep what they held.
void Canvas::Draw(const DrawList& list, int outputW, int outputH, const std::optional<Rect>& region) {
    Mapping m = MapFor(list.designSize, outputW, outputH);
    // With scale 0.78125 and offsetX 218.75, a region from x 100 to 150 covers pixels 296.875 to
    // 335.9375. Rounded outwards with the extra pixel, that is 295 to 337.
    if (region) {
        // Every item is clipped to the region's pixels (a pixel more each side for filtering and
        // anti-aliased edges); the bars outside the letterbox are already there.
        m.clipX0 = std::max(m.clipX0, std::floor(m.offsetX + region->x * m.scale) - 1);
        m.clipY0 = std::max(m.clipY0, std::floor(m.offsetY + region->y * m.scale) - 1);
        m.clipX1 = std::min(m.clipX1, std::ceil(m.offsetX + (region->x + region->w) * m.scale) + 1);
        m.clipY1 = std::min(m.clipY1, std::ceil(m.offsetY + (region->y + region->h) * m.scale) + 1);
        if (m.clipX1 <= m.clipX0 || m.clipY1 <= m.clipY0) return;
    } else {
        // The black clear is for the bars. DrawArea then paints the list's own clear colour, but
        // only inside the letterbox.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    DrawArea(list, m);
    // DrawArea leaves the last item's clip set, which would cut off whatever is drawn next with
    // this renderer.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SweepSprites();
}

// Repaints only the given output pixels, relying on the rest of the target still holding the
// previous picture. The regions are cut to the letterbox, so the bars are left alone.
void Canvas::DrawRegions(const DrawList& list, int outputW, int outputH, const std::vector<PixelRect>& regions) {
    const Mapping whole = MapFor(list.designSize, outputW, outputH);
    // Each item's box once, for every region to skip the items it does not meet.
    std::vector<std::optional<PixelRect>>& boxes = boxScratch_;
    // The scratch vector must stay parallel to list.items, one entry per item even when the item
    // has no box, because DrawArea looks boxes up by item index.
    boxes.clear();
    if (!regions.empty())
        for (const DrawItem& item : list.items) boxes.push_back(Box(whole, item));
    for (const PixelRect& r : regions) {
        Mapping m = whole;
        m.clipX0 = std::max(m.clipX0, float(r.x));
        m.clipY0 = std::max(m.clipY0, float(r.y));
        m.clipX1 = std::min(m.clipX1, float(r.x + r.w));
        m.clipY1 = std::min(m.clipY1, float(r.y + r.h));
        // A region that lies wholly on the bars has nothing left after the cut.
        if (m.clipX1 <= m.clipX0 || m.clipY1 <= m.clipY0) continue;
        const PixelRect within{int(m.clipX0), int(m.clipY0), int(m.clipX1 - m.clipX0), int(m.clipY1 - m.clipY0)};
        DrawArea(list, m, &within);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SweepSprites();
}

// When `within` is given, boxScratch_ must have been filled for this same list, as DrawRegions
// does. Without it, each item is tried and the clip alone limits the drawing.
void Canvas::DrawArea(const DrawList& list, const Mapping& m, const PixelRect* within) {
    const SDL_Rect box{int(m.clipX0), int(m.clipY0), int(m.clipX1 - m.clipX0), int(m.clipY1 - m.clipY0)};
    const Color bg = list.clearColor;
    SDL_RenderSetClipRect(renderer_, &box);
    // The background replaces the old pixels, and the alpha of clearColor is ignored in favour of
    // 255. Blending must be back on before the items, which rely on it for their alpha.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &box);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (within) {
            // Items that cannot touch the region are skipped, not just clipped away.
            const std::optional<PixelRect>& b = boxScratch_[i];
            // Right and bottom edges are exclusive: a box at x 10 with width 5 ends at 15 and does
            // not meet a region that starts at 15.
            if (!b || b->x >= within->x + within->w || b->x + b->w <= within->x || b->y >= within->y + within->h ||
                b->y + b->h <= within->y)
                continue;
        }
        if (const auto* image = std::get_if<engine::DrawImage>(&item)) {
            // SetClip runs for items without a clip too, since it also replaces the clip left by
            // the item before.
            if (SetClip(m, image->clip)) DrawImage(m, *image);
        } else if (const auto* text = std::get_if<engine::DrawText>(&item)) {
            if (SetClip(m, text->clip)) DrawText(m, *text);
        }
    }
}

namespace {

// The box of `r` turned by `deg` clockwise about `centre` (all in pixels).
void Turn(float deg, float cx, float cy, float* x0, float* y0, float* x1, float* y1) {
    // Without a turn the corners stay exactly as they came, free of rounding from the sine and
    // cosine.
    if (deg == 0) return;
    const double rad = deg * std::numbers::pi / 180;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    // The box starts at the centre of the turn and grows to take in the four corners, so a centre
    // outside the item makes it larger than needed but never too small. A 100x20 box at the
    // origin, turned by 90 degrees about (50, 10), becomes x 40 to 60 and y -40 to 60.
    float l = cx, t = cy, r = cx, b = cy;
    for (auto [px, py] : {std::pair{*x0, *y0}, std::pair{*x1, *y0}, std::pair{*x0, *y1}, std::pair{*x1, *y1}}) {
        const float dx = px - cx, dy = py - cy;
        const float x = cx + dx * cs - dy * sn, y = cy + dx * sn + dy * cs;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    }
    *x0 = l, *y0 = t, *x1 = r, *y1 = b;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

long long Area(const PixelRect& r) {
    // Widened before multiplying, as an int product overflows from 65536x65536, and earlier for
    // signed values.
    return (long long)r.w * r.h;
}

}  // namespace

// Gives the output pixels an item may touch, cut to the letterbox and to the item's own clip, or
// nothing when it would not show. A partly filled image counts with its whole rectangle. For a
// text this renders or looks up its texture, so the call can change the text cache.
std::optional<PixelRect> Canvas::Box(const Mapping& m, const DrawItem& item) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const std::optional<Rect>* clip = nullptr;
    if (const auto* image = std::get_if<engine::DrawImage>(&item)) {
        if (AlphaOf(image->color, image->alpha) == 0 || image->rect.w <= 0 || image->rect.h <= 0) return std::nullopt;
        const Rect& r = image->rect;
        x0 = m.offsetX + r.x * m.scale, y0 = m.offsetY + r.y * m.scale;
        x1 = x0 + r.w * m.scale, y1 = y0 + r.h * m.scale;
        Turn(image->rotationDeg, x0 + image->pivot.x * (x1 - x0), y0 + image->pivot.y * (y1 - y0), &x0, &y0, &x1, &y1);
        clip = &image->clip;
    } else {
        const auto& text = std::get<engine::DrawText>(item);
        const TextTexture* t = nullptr;
        float x = 0, y = 0;
        if (!PlaceText(m, text, &t, &x, &y)) return std::nullopt;
        // The extent comes from the rendered texture and not from the text's rectangle, because a
        // text can be larger than its rectangle and spill out.
        x0 = x, y0 = y, x1 = x + float(t->w), y1 = y + float(t->h);
        // A text turns about the middle of its rectangle, not of its glyphs. DrawText uses the
        // same point; if one changes, the other must follow.
        const float cx = m.offsetX + (text.rect.x + text.rect.w / 2) * m.scale;
        const float cy = m.offsetY + (text.rect.y + text.rect.h / 2) * m.scale;
        Turn(text.rotationDeg, cx, cy, &x0, &y0, &x1, &y1);
        clip = &text.clip;
    }
    // A pixel more each side: renderers round positions and filter edges.
    float l = std::max(m.clipX0, std::floor(x0) - 1), t = std::max(m.clipY0, std::floor(y0) - 1);
    float r = std::min(m.clipX1, std::ceil(x1) + 1), b = std::min(m.clipY1, std::ceil(y1) + 1);
    // Rounded as in SetClip and without the spare pixel, because that clip really stops the
    // drawing there.
    if (*clip) {
        const Rect& c = **clip;
        l = std::max(l, std::round(m.offsetX + c.x * m.scale));
        t = std::max(t, std::round(m.offsetY + c.y * m.scale));
        r = std::min(r, std::round(m.offsetX + (c.x + c.w) * m.scale));
        b = std::min(b, std::round(m.offsetY + (c.y + c.h) * m.scale));
    }
    if (!(r > l && b > t)) return std::nullopt;
    return PixelRect{int(l), int(t), int(r - l), int(b - t)};
}

// Finds the regions to repaint to get from `last` to `next`. No value means the whole picture has
// to be drawn; an empty vector means no visible pixel changed. Both lists are mapped to the one
// output size given, so a change of that size cannot be noticed here. Sprites compare by pointer:
// different pixels behind the same pointer count as unchanged.
std::optional<std::vector<PixelRect>> Canvas::Damage(const DrawList& last, const DrawList& next, int outputW,
                                                     int outputH) {
    if (last.designSize != next.designSize || last.clearColor != next.clearColor) return std::nullopt;
    const Mapping m = MapFor(next.designSize, outputW, outputH);
    const std::size_t n = last.items.size(), k = next.items.size();
    // The same items at the start and at the end; in between, items are paired in order when both
    // lists have as many there (moves, fades, new texts), else all of them count (a node shown or
    // hidden). Unchanged pairs keep their order, so outside the damage both pictures are equal.
    std::size_t head = 0, tail = 0;
    while (head < n && head < k && last.items[head] == next.items[head]) ++head;
    while (tail < n - head && tail < k - head && last.items[n - 1 - tail] == next.items[k - 1 - tail]) ++tail;
    std::vector<PixelRect> boxes;
    auto add = [&](const DrawItem& item) {
        if (std::optional<PixelRect> b = Box(m, item)) boxes.push_back(*b);
    };
    // With last A B C and next A X C, head and tail are 1 and B is paired with X. With last A C
    // and next A B C, nothing is left of the old list and one item of the new, so the counts
    // differ and only B is added.
    if (n - head - tail == k - head - tail) {
        for (std::size_t i = head; i < n - tail; ++i) {
            if (last.items[i] == next.items[i]) continue;
            // The old place needs repainting to remove the item, the new one to show it.
            add(last.items[i]);
            add(next.items[i]);
        }
    } else {
        for (std::size_t i = head; i < n - tail; ++i) add(last.items[i]);
        for (std::size_t i = head; i < k - tail; ++i) add(next.items[i]);
    }
    // Boxes that overlap or nearly touch become one; many become their bounding box (measured at
    // the tables: fewer pixels than forcing them into a few regions, which leaves large ones
    // that overlap).
    constexpr long long kSlack = 32 * 32;
    // The search starts over after each merge, as the grown box may now reach ones it was compared
    // with before. Each merge removes a box, so it ends. Two 100x20 boxes 4 pixels apart in height
    // have a 100x44 union: 4400 is within 4000 + 1024, so they merge. At 20 pixels apart the union
    // is 6000 and they stay separate.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelRect u = Union(boxes[i], boxes[j]);
                if (Area(u) <= Area(boxes[i]) + Area(boxes[j]) + kSlack) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
    }
    constexpr std::size_t kMaxRegions = 8;
    if (boxes.size() > kMaxRegions) {
        PixelRect all = boxes[0];
        for (const PixelRect& b : boxes) all = Union(all, b);
        boxes.assign(1, all);
    }
    long long area = 0;
    // Regions that still overlap are counted twice, which matches the work, since each is painted
    // in its own pass.
    for (const PixelRect& b : boxes) area += Area(b);
    // Over most of the output, one clear and one pass cost less than several clipped passes.
    if (2 * area > (long long)outputW * outputH) return std::nullopt;
    return boxes;
}

// Intersects the item's clip with the area being painted and hands the result to SDL, which holds
// a single clip rectangle and does not nest them. False means nothing can show, and the caller
// skips the item.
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

// An unrotated, complete image is a plain copy or fill. A rotated or partly filled one is built
// from triangles.
void Canvas::DrawImage(const Mapping& m, const engine::DrawImage& image) {
    const Uint8 a = AlphaOf(image.color, image.alpha);
    if (a == 0 || image.rect.w <= 0 || image.rect.h <= 0) return;
    SDL_Texture* texture = image.sprite ? TextureFor(image.sprite) : nullptr;
    // A sprite without a usable texture is left out; going on would paint a flat rectangle in the
    // tint colour.
    if (image.sprite && !texture) return;
    const Color c = image.color;
    // A fill of 1 or more shows the whole image, so it can take the plain path.
    const bool partial = image.filled && image.fillAmount < 1;

    if (!partial && image.rotationDeg == 0) {
        const SDL_FRect dst{m.offsetX + image.rect.x * m.scale, m.offsetY + image.rect.y * m.scale,
                            image.rect.w * m.scale, image.rect.h * m.scale};
        if (texture) {
            // SDL's software renderer takes the whole pixels of the destination (truncated).
            const int w = int(dst.w), h = int(dst.h);
            // A sprite already at its target size needs no copy. If the copy cannot be made, the
            // original texture stays in use and is scaled during the draw.
            if (exactScaledCopies && (w != image.sprite->width || h != image.sprite->height) && w > 0 && h > 0)
                if (SDL_Texture* scaled = ScaledFor(image.sprite, texture, w, h)) texture = scaled;
            // Modulation is stored in the texture, which several items may share, so both values
            // are set before each copy.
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
    // The triangles are in design units relative to the rectangle's top left corner, before
    // rotation.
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
        const float x = image.rect.x + pivot.x + dx * cs - dy * sn;
        const float y = image.rect.y + pivot.y + dx * sn + dy * cs;
        // Texture coordinates come from the unrotated point, so a partial fill reveals part of the
        // sprite and does not squeeze it: a point at 50 in a rectangle 200 wide samples at 0.25.
        vertices.push_back(SDL_Vertex{{m.offsetX + x * m.scale, m.offsetY + y * m.scale},
                                      {c.r, c.g, c.b, a},
                                      {p.x / image.rect.w, p.y / image.rect.h}});
    }
    if (texture) {
        // The vertex colour carries the tint; the texture's own modulation must not apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), nullptr, 0);
}

// Looks the texture up by sprite id and uploads it on first use. The entry does not keep the
// sprite alive, which is what lets SweepSprites see that it is gone.
SDL_Texture* Canvas::TextureFor(const SpritePtr& sprite) {
    if (auto it = sprites_.find(sprite->id); it != sprites_.end()) return it->second.texture;
    const std::vector<uint32_t>& pixels = sprite->Pixels();  // drawn now when it waited for its first use
    if (sprite->width <= 0 || sprite->height <= 0 ||
        pixels.size() != std::size_t(sprite->width) * std::size_t(sprite->height)) {
        log::Warning("Sprite \"" + sprite->name + "\" has " + std::to_string(pixels.size()) + " pixels for " +
                     std::to_string(sprite->width) + "x" + std::to_string(sprite->height) + ": not drawn");
        // The entry without a texture makes later lookups return null at once, so the warning is
        // logged once and not every frame. A failed SDL_CreateTexture below leaves no entry and is
        // tried again at the next draw.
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
    // This has to follow the upload: `pixels` refers to the sprite's own vector, which this call
    // empties.
    if (releasePixelsAfterUpload) sprite->ReleasePixels();
    sprites_[sprite->id] = {sprite, texture};
    return texture;
}

// Renders the sprite once into a texture of exactly w by h pixels and keeps it under id and size,
// so an image whose size is animated adds an entry for each size it passes through.
SDL_Texture* Canvas::ScaledFor(const SpritePtr& sprite, SDL_Texture* texture, int w, int h) {
    const auto key = std::tuple{sprite->id, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) return it->second.texture;
    // A bound on what the copies hold (a few screens of pixels): past it they are made again.
    constexpr std::size_t kMaxScaledPixels = 8u << 20;
    // The limit is 8388608 pixels, or 32 MiB at four bytes each. Eight copies of 1000x1000 fit;
    // the ninth drops all of them first. A single copy above the limit is still made.
    if (scaledPixels_ + std::size_t(w) * h > kMaxScaledPixels) {
        for (auto& [k, s] : scaled_) SDL_DestroyTexture(s.texture);
        scaled_.clear();
        scaledPixels_ = 0;
    }
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return nullptr;
    // This runs in the middle of drawing an item, and switching the render target resets the clip.
    // Target and clip are saved here and put back below, or the item would be drawn outside its
    // clip.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, scaled);
    // Copies colour and alpha unchanged: a new target texture has undefined contents that must not
    // be blended in, and a tint left on the source would be applied a second time when the copy is
    // drawn.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect all{0, 0, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &all);
    // The source texture goes back to blending, which TextureFor set once and other draws count
    // on.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(scaled, SDL_BLENDMODE_BLEND);
    scaled_[key] = {sprite, scaled};
    scaledPixels_ += std::size_t(w) * h;
    return scaled;
}

// Frees the textures of sprites that no longer exist. It runs after the items are drawn, in both
// Draw and DrawRegions.
void Canvas::SweepSprites() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture);
            // The key holds the id, width and height, so this takes off exactly what ScaledFor
            // added.
            scaledPixels_ -= std::size_t(std::get<1>(it->first)) * std::get<2>(it->first);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the rendered text from a cache ordered by last use, or null when there is no font or
// rendering fails. The pointer is good until a later call pushes the entry out, so callers use it
// before asking for another text.
const Canvas::TextTexture* Canvas::TextFor(const engine::DrawText& text, int pixelSize, int wrapPx) {
    std::string resolved;
    TTF_Font* font = fonts_->Get(text.font, pixelSize, text.text, &resolved);
    if (!font) return nullptr;

    std::string& key = keyScratch_;
    // The zero bytes keep the parts apart, so text "ab" with font "c" differs from "a" with "bc".
    // Alpha is left out of the key because DrawText applies it to the texture; a fading text
    // therefore keeps using one entry.
    key.assign(text.text);
    key += '\0';
    key += resolved;
    key += '\0';
    key += std::to_string(pixelSize) + ',' + std::to_string(wrapPx) + ',' + std::to_string(int(text.hAlign)) + ',' +
           std::to_string(text.color.r << 16 | text.color.g << 8 | text.color.b);
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        ++textHits_;
        // Moving the list node to the front leaves iterators valid, so the index needs no update.
        texts_.splice(texts_.begin(), texts_, it->second);
        return &*it->second;
    }
    ++textMisses_;

    const SDL_Color colour{text.color.r, text.color.g, text.color.b, 255};
    SDL_Surface* surface = nullptr;
    if (wrapPx >= 0) {
        // Alignment is a setting of the font object, so it is set before each wrapped rendering.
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
    // The size is read before the surface is freed below.
    TextTexture entry{key, texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    texts_.push_front(std::move(entry));
    textIndex_[texts_.front().key] = texts_.begin();
    // The oldest entries are at the back. The index entry is erased first, while the node still
    // holds the key.
    while (texts_.size() > textCapacity_) {
        SDL_DestroyTexture(texts_.back().texture);
        textIndex_.erase(texts_.back().key);
        texts_.pop_back();
    }
    return &texts_.front();
}

// Finds a text's texture and its top left corner in output pixels. Box and DrawText both go
// through here, so the damaged area and the drawn text match.
bool Canvas::PlaceText(const Mapping& m, const engine::DrawText& text, const TextTexture** out, float* px, float* py) {
    const Uint8 a = AlphaOf(text.color, text.alpha);
    if (a == 0 || text.text.empty() || text.size <= 0) return false;
    // Glyphs are rendered at their final pixel size and not scaled afterwards: size 24 with text
    // scale 1 and mapping scale 0.78125 gives 18.75, rounded to 19.
    const int pixelSize = std::max(1, int(std::lround(text.size * text.scale * m.scale)));
    // -1: one line. 0: wrapped at newlines only. Otherwise wrapped at the box's width.
    int wrapPx = -1;
    if (text.wrap) {
        wrapPx = std::max(1, int(std::lround(text.rect.w * m.scale)));
    } else if (text.text.find('\n') != std::string::npos) {
        wrapPx = 0;
    }
    const TextTexture* t = TextFor(text, pixelSize, wrapPx);
    if (!t) return false;

    const float rx = m.offsetX + text.rect.x * m.scale, ry = m.offsetY + text.rect.y * m.scale;
    const float rw = text.rect.w * m.scale, rh = text.rect.h * m.scale;
    float x = rx, y = ry;
    // A text wider than its box starts left of it and spills evenly on both sides: 140 pixels in a
    // box of 100 begin 20 before the edge.
    if (text.hAlign == HAlign::Center) x = rx + (rw - t->w) / 2;
    if (text.hAlign == HAlign::Right) x = rx + rw - t->w;
    if (text.vAlign == VAlign::Middle) y = ry + (rh - t->h) / 2;
    if (text.vAlign == VAlign::Bottom) y = ry + rh - t->h;
    // Whole pixels keep glyphs sharp.
    *out = t;
    *px = std::round(x);
    *py = std::round(y);
    return true;
}

void Canvas::DrawText(const Mapping& m, const engine::DrawText& text) {
    const TextTexture* t = nullptr;
    float x = 0, y = 0;
    if (!PlaceText(m, text, &t, &x, &y)) return;
    const float rx = m.offsetX + text.rect.x * m.scale, ry = m.offsetY + text.rect.y * m.scale;
    const float rw = text.rect.w * m.scale, rh = text.rect.h * m.scale;
    const SDL_FRect dst{x, y, float(t->w), float(t->h)};
    SDL_SetTextureAlphaMod(t->texture, AlphaOf(text.color, text.alpha));
    if (text.rotationDeg == 0) {
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    } else {
        // SDL takes the centre relative to the destination's corner, so the middle of the text's
        // rectangle is shifted by it. For a left-aligned text 50 pixels wide in a 200 pixel
        // rectangle, the x is 100, outside the glyphs.
        const SDL_FPoint centre{rx + rw / 2 - dst.x, ry + rh / 2 - dst.y};
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, text.rotationDeg, &centre, SDL_FLIP_NONE);
    }
}

}  // namespace engine::render_internal
