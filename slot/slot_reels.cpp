/*
 * Turns one reel by moving a fractional strip index and placing a fixed set of tiles from it.
 * RotateTo only records start, end and times; Update then works out the position from the clock
 * and has Layout place the tiles. CurrOrderPosition changes only when a turn ends, so SymbolAt
 * reports the previous stop until then. With an empty strip, RotateTo and Layout return at once.
 */
#include "slot/slot_reels.h"

#include <cmath>
#include <string>

#include "engine/ui/graphics.h"

namespace game::slot {

namespace {
// OutBack-like settle: overshoots by a little and comes back, so the stop is felt.
double SettleEase(double p) {
    // At p = 0 the terms give 1 - 1.9 + 0.9 = 0, and at p = 1 they give 1. The peak is about 1.03
    // near p = 0.68, an overshoot of 3% of the whole travel.
    constexpr double c1 = 0.9, c3 = c1 + 1;
    const double q = p - 1;
    return 1 + c3 * q * q * q + c1 * q * q;
}
}  // namespace

void SlotGroupBehavior::Setup(std::vector<int> strip, int rows, float tileSize, float gap) {
    symbOrder = std::move(strip);
    windowSize = rows;
    tileCount = rows + 1;
    tileSizeY = tileSize;
    gapY = gap;
    for (engine::Node* t : tiles_) engine::Destroy(t);
    tiles_.clear();
    images_.clear();
    // -1 stands for no symbol yet, which makes the first Layout set the sprites.
    shown_.assign(std::size_t(tileCount), -1);
    for (int k = 0; k < tileCount; ++k) {
        engine::Node* t = node()->AddChild("tile_" + std::to_string(k));
        t->transform.anchorMin = t->transform.anchorMax = {0.5f, 0.f};  // top centre (y grows down)
        t->transform.sizeDelta = {node()->transform.sizeDelta.x - 8, tileSizeY};
        auto* img = t->AddComponent<engine::Image>();
        img->raycastTarget = false;
        img->preserveAspect = true;
        tiles_.push_back(t);
        images_.push_back(img);
    }
    position_ = CurrOrderPosition;
    Layout();
}

void SlotGroupBehavior::RotateTo(int stop, double delay, double seconds) {
    const int n = int(symbOrder.size());
    if (n == 0) return;
    NextOrderPosition = ((stop % n) + n) % n;
    // Downwards: the strip index falls. At least two whole turns, then to the stop.
    const double here = std::fmod(std::fmod(position_, n) + n, n);
    // With 10 symbols, going from 3 to stop 7 gives -4, made 6. Two whole turns then put to_ at 3
    // - 26 = -23, which wraps to 7.
    double distance = here - NextOrderPosition;
    if (distance < 0) distance += n;
    const int turns = std::max(2, int(std::lround(seconds * 8 * spinSpeedMultiplier / 2)));
    from_ = here;
    to_ = here - (distance + double(turns) * n);
    startTime_ = Time().time;
    delay_ = delay;
    seconds_ = seconds;
    running_ = true;
}

void SlotGroupBehavior::Update() {
    if (!running_) return;
    const double t = Time().time - startTime_ - delay_;
    if (t < 0) return;
    // Tested before the division below, so a turn of zero seconds ends here.
    if (t >= seconds_) {
        running_ = false;
        CurrOrderPosition = NextOrderPosition;
        position_ = CurrOrderPosition;
    } else {
        position_ = from_ + (to_ - from_) * SettleEase(t / seconds_);
    }
    Layout();
}

void SlotGroupBehavior::Layout() {
    const int n = int(symbOrder.size());
    if (n == 0 || tiles_.empty()) return;
    // floor keeps frac in 0..1 for negative positions too: -0.25 gives base -1 and frac 0.75.
    // Tiles sit frac of a pitch higher, and the extra tile fills the space this opens at the
    // bottom.
    const double base = std::floor(position_);
    const double frac = position_ - base;
    const float pitch = tileSizeY + gapY;
    const float top = (node()->transform.sizeDelta.y - float(windowSize) * pitch + gapY) / 2;
    for (int k = 0; k < tileCount; ++k) {
        const int index = ((int(base) + k) % n + n) % n;
        const int symbol = symbOrder[std::size_t(index)];
        if (shown_[std::size_t(k)] != symbol) {
            shown_[std::size_t(k)] = symbol;
            images_[std::size_t(k)]->SetSpritePath("Slot/sym_" + std::to_string(symbol));
        }
        const float y = top + (float(k) - float(frac)) * pitch + tileSizeY / 2;
        tiles_[std::size_t(k)]->transform.anchoredPosition = {0, y};
        tiles_[std::size_t(k)]->transform.scale = {1, 1};
    }
}

int SlotGroupBehavior::SymbolAt(int row) const {
    const int n = int(symbOrder.size());
    if (n == 0) return -1;
    return symbOrder[std::size_t(((CurrOrderPosition + row) % n + n) % n)];
}

engine::Node* SlotGroupBehavior::TileAt(int row) const {
    return row >= 0 && row < int(tiles_.size()) ? tiles_[std::size_t(row)] : nullptr;
}

}  // namespace game::slot
