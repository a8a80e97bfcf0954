/*
 * Collects the frame's key names without duplicates; storing and looking up share one
 * normalisation, so both agree on letter case.
 */
#include "engine/platform/keyboard.h"

#include <algorithm>

namespace engine {

std::string Keyboard::Normalise(std::string_view key) {
    std::string k(key);
    // Longer names such as "Escape" stay case-sensitive.
    if (k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') k[0] = char(k[0] - 'a' + 'A');
    return k;
}

void Keyboard::Press(std::string_view key) {
    if (key.empty()) return;
    std::string k = Normalise(key);
    if (std::find(pressed_.begin(), pressed_.end(), k) == pressed_.end()) pressed_.push_back(std::move(k));
}

bool Keyboard::WasPressed(std::string_view key) const {
    std::string k = Normalise(key);
    return std::find(pressed_.begin(), pressed_.end(), k) != pressed_.end();
}

}  // namespace engine
