/*
 * Drives a grid of avatar cells in which a sprite's index, its cell's index and the chosen id are
 * the same number. Enabling loads the sprites, rebinds the nodes and hides the panel; the first
 * time it also builds the cells and button listeners. A press moves the marker and the choice at
 * once, and the confirm button then hands over to the derived picker through OnConfirm.
 */
#include "core/avatar_picker.h"

#include <memory>

#include "core/resources/game_resources.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

void AvatarPicker::OnEnable() {
    if (auto data = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData")) sprites = data->profileSprites;
    BindPicker();
    ShowGrid(false);
    // Later shows stop here, so cells and listeners are not added twice.
    if (built_) return;
    built_ = true;
    BeforeBuild();
    BuildGrid();
    if (btnProfile) btnProfile->onClick.AddListener([this] { OpenGrid(); });
    if (btnOk) {
        btnOk->onClick.RemoveAllListeners();
        btnOk->onClick.AddListener([this] { OnConfirm(); });
    }
}

void AvatarPicker::BuildGrid() {
    if (!avatarGrid) return;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        engine::Node* cell = engine::InstantiateLayout(imgProfilePrefab, avatarGrid);
        // Stopping rather than skipping keeps cells_[i] paired with sprites[i].
        if (!cell) return;
        cell->SetName("imgProfilePrefab_" + std::to_string(i));
        if (auto* img = cell->GetComponent<engine::Image>()) img->SetSprite(sprites[i]);
        if (cell->ChildCount() > 0) cell->Child(0)->SetActive(false);
        if (auto* button = cell->GetComponent<engine::Button>())
            button->onClick.AddListener([this, id = int32_t(i)] { UpdateProfile(id); });
        cells_.push_back(cell);
    }
    SetMarker(Choice(), true);
}

void AvatarPicker::ShowGrid(bool shown) {
    if (panelSelectProfile) panelSelectProfile->SetActive(shown);
}

void AvatarPicker::OpenGrid() {
    ShowGrid(true);
    for (std::size_t i = 0; i < cells_.size(); ++i) SetMarker(int32_t(i), false);
    SetMarker(Choice(), true);
}

void AvatarPicker::SetMarker(int32_t id, bool shown) {
    if (id < 0 || std::size_t(id) >= cells_.size()) return;
    if (engine::Node* marker = cells_[std::size_t(id)]->Child(0)) marker->SetActive(shown);
}

std::vector<int32_t> AvatarPicker::MarkedCells() const {
    std::vector<int32_t> out;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (engine::Node* marker = cells_[i]->Child(0); marker && marker->activeSelf()) out.push_back(int32_t(i));
    return out;
}

void AvatarPicker::UpdateProfile(int32_t id) {
    // The old choice is saved before it is overwritten. Clearing its marker first leaves the
    // marker on when the same cell is pressed again.
    previousId = Choice();
    Choice() = id;
    SetMarker(previousId, false);
    SetMarker(id, true);
    if (ShowsChoiceAtOnce()) ShowPicture(imgProfile, id);
}

// Ids outside the loaded sprites go by path: with 10 sprites, 12 becomes "ProfilePic/12".
void AvatarPicker::ShowPicture(engine::Image* image, int32_t id) const {
    if (!image) return;
    if (id >= 0 && std::size_t(id) < sprites.size())
        image->SetSprite(sprites[std::size_t(id)]);
    else
        image->SetSpritePath("ProfilePic/" + std::to_string(id));
}

}  // namespace game
