// DotLine: a marker on the dotted divider lines of the layouts. It has no fields and does nothing;
// it lets tools and tests find the dividers by type.
#pragma once

#include "engine/scene/behaviour.h"

namespace game {

class DotLine : public engine::Behaviour {
  public:
    DotLine() { SetWantsUpdate(false); }
};

}  // namespace game
