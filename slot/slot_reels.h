// The reels on screen: one SlotGroupBehavior per reel, each a column of symbol tiles under a mask.
//
//   reel->Setup(strip, rows, tileSize, gap);          // builds rows + 1 tiles under the reel node
//   reel->RotateTo(stop, startDelay, spinSeconds);    // runs; isRunning() until it has stopped
//   reel->Symbol(row);                                // the symbol tile shown in `row` (RayCaster)
//
// A reel's position is a strip index (fractional while turning) read top row first: at position p
// the rows show strip[p], strip[p + 1], ... The turn is a function of time, not of frames: after
// the start delay the position runs from where it was to the stop, several whole turns further
// down, with an ease that swings in (a short pull upwards), runs and settles (OutBack), so on the
// virtual clock a spin takes exactly the same time at any frame rate.
#pragma once

#include <vector>

#include "engine/scene/behaviour.h"

namespace engine {
class Image;
}

namespace game::slot {

class SlotGroupBehavior : public engine::Behaviour {
  public:
    // Presentation settings (the scene's).
    float spinStartDelay = 0.1f;    ///< seconds before the reel starts (the reels start together)
    float spinStartRandomize = 20;  ///< start delay randomised by up to this many percent (max 20)
    float spinSpeedMultiplier = 1;  ///< turns faster (> 1) or slower
    float addRotateTime = 0.25f;    ///< each reel turns this much longer than the one before
    float tileSizeY = 150;          ///< tile height, design units
    float gapY = 6;                 ///< gap between tiles

    std::vector<int> symbOrder;  ///< the strip
    int windowSize = 3;          ///< visible rows
    int tileCount = 4;           ///< tiles in the cylinder: rows + 1
    int CurrOrderPosition = 0;   ///< strip index at the top row when stopped
    int NextOrderPosition = 0;   ///< where the running turn stops

    /// Builds the tiles (children "tile_<k>") for `strip`; each shows "Slot/sym_<id>".
    void Setup(std::vector<int> strip, int rows, float tileSize, float gap);
    /// Turns to `stop` after `delay` seconds, for `seconds` (the delay not counted).
    void RotateTo(int stop, double delay, double seconds);
    bool isRunning() const { return running_; }
    /// Symbol id shown in `row` (0 top).
    int SymbolAt(int row) const;
    /// The tile node showing `row` (stopped reels only).
    engine::Node* TileAt(int row) const;

    void Update() override;
    /// Lays the tiles out for the current position (also from tests).
    void Layout();

  private:
    double position_ = 0;  // fractional strip index at the top row
    bool running_ = false;
    double startTime_ = 0, delay_ = 0, seconds_ = 0;
    double from_ = 0, to_ = 0;
    std::vector<engine::Node*> tiles_;
    std::vector<engine::Image*> images_;
    std::vector<int> shown_;  // symbol per tile, to set sprites only on change
};

}  // namespace game::slot
