// Turns the loaded scenes into a DrawList: the active nodes in scene order (the persistent scene
// last), then tree order (children over their parent, later siblings over earlier ones), with
// world position, scale, rotation, fade-group alpha and mask clipping applied. Layout groups
// arrange their children on the way, so what is drawn is what the next frame's hits test.
//
//   DrawList list;
//   BuildDrawList(runtime.Scenes(), list);     // reuses list's storage
//   renderer.Render(list);
#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/scene.h"

namespace engine {

void BuildDrawList(const SceneManager& scenes, DrawList& out);

}  // namespace engine
