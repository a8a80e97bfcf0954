/*
 * Converts legacy-encoded text in two steps, by way of Unicode, and swaps placeholder nodes for
 * template copies.
 */
#include "tables/common/table_support.h"

#include <memory>

#include "engine/scene/layout.h"
#include "text/converter.h"
#include "text/legacy_font.h"

namespace game {

std::string LegacyText(std::string_view legacy) {
    return text::Converter::Uni2ZG(text::LegacyToUnicode(legacy));
}


engine::Node* ReplaceWithTemplate(engine::Node* holder, std::string_view templateName, bool active) {
    // A holder without a parent stays too, as its copy would have nowhere to go.
    if (!holder || holder->ChildCount() > 0 || !holder->parent()) return holder;
    std::unique_ptr<engine::Node> copy = engine::CloneLayout(templateName);
    if (!copy) return holder;
    engine::Node* parent = holder->parent();
    // Read before the copy is added, then used to restore the draw order.
    int index = holder->SiblingIndex();
    copy->SetName(holder->name());
    copy->transform = holder->transform;
    copy->SetActive(active);
    engine::Destroy(holder);  // at the end of the frame; no longer found from now on
    engine::Node* placed = parent->AddChild(std::move(copy));
    placed->SetSiblingIndex(index);
    return placed;
}

}  // namespace game
