/*
 * Each setter reads the world position, replaces one coordinate and writes the result back, so
 * parent offsets and scale need no handling; a null node is ignored.
 */
#include "effects/transform_helper.h"

#include "engine/scene/node.h"

namespace game {

void TransformHelper::SetPositionX(engine::Node* node, float val) {
    if (!node) return;
    engine::Vec2 p = node->WorldPosition();
    node->SetWorldPosition({val, p.y});
}

void TransformHelper::SetPositionY(engine::Node* node, float val) {
    if (!node) return;
    engine::Vec2 p = node->WorldPosition();
    node->SetWorldPosition({p.x, val});
}

void TransformHelper::SetPositionZ(engine::Node*, float) {}

}  // namespace game
