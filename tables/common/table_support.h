// Small helpers of the table screens: showing and hiding what may be missing from a layout, and
// filling a placeholder node with a copy of a template.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace game {

inline void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}
template <class C>
void ShowC(C* c, bool on) {
    if (c) c->node()->SetActive(on);
}

/// A text kept in the legacy font encoding (Latin keys for Burmese glyphs), as the Burmese the
/// table's fonts draw: no font of that encoding ships with the game.
std::string LegacyText(std::string_view legacy);

/// Puts a copy of the template `templateName` in place of `holder` (an empty node of the screen
/// layout): the copy takes the holder's name, place and draw order. Returns the copy (the holder
/// itself when it is not empty, i.e. already filled, or when the template does not load).
engine::Node* ReplaceWithTemplate(engine::Node* holder, std::string_view templateName, bool active);

}  // namespace game
