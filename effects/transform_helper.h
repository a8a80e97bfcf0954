// TransformHelper: replace one coordinate of a node's world position and keep the others
// (developer helpers, handy when placing things by hand from a tool or a test).
//
//   TransformHelper::SetPositionX(chipGroup, seat->GetChipPosition().x);   // same height, new x
//
// The runtime is flat: every node lies at depth 0, so SetPositionZ keeps the node where it is. It
// is there so that code written against three coordinates builds unchanged.
#pragma once

namespace engine {
class Node;
}

namespace game {

struct TransformHelper {
    static void SetPositionX(engine::Node* node, float val);
    static void SetPositionY(engine::Node* node, float val);
    static void SetPositionZ(engine::Node* node, float val);
};

}  // namespace game
