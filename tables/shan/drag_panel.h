// DragPanel: the full-screen peek panel on which the local player looks at his cards after each
// deal. The cards slide up, the top card (a Draggable) is dragged aside to reveal the card under
// it, the hand's badges pop up, and the panel closes by itself, on its countdown or after the
// draw choice. Closing is what tells the server the cards were seen (Game::OnHideDragCards).
//
//   dragCardPanel->Show(myPlayer->GetCards(), myPlayer->State().CardsInfo, 8);
//
// Layout (panel_peek.json): imgDimmer, bottomCard, middleCard, dragCard (Draggable) and
// dragCardChild, the badges imgStar, imgx2, imgx3, imgx5, imgAuto, and the label tmpTimer.
#pragma once

#include <vector>

#include "core/card_records.h"
#include "engine/base/event.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer.h"
#include "tables/common/draggable.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
class Draggable;
class Player;
}  // namespace game

namespace game::shan {

class Game;

class DragPanel : public engine::Behaviour {
  public:
    Game* table = nullptr;  ///< set by the table that holds the panel

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Show(const std::vector<Card>& cards, const CardsInfo& info, float timer);
    void HideDragCards();
    void HideAllDragPanel();
    void OnDragCardFinish();
    engine::SpritePtr GetSprite(Card& card);
    bool IsOpen() const { return counting_; }

    Card dragCardValue, bottomCardValue;
    CardsInfo cardsInfo;
    float screenBottomPos = 0;
    engine::RoutineHandle dragCoroutine, hideDelayCoroutine;
    bool isHidding = false;
    float remaining = 0;

    engine::Image* imgDimmer = nullptr;
    engine::Image* bottomCard = nullptr;
    engine::Image* middleCard = nullptr;
    engine::Image* dragCard = nullptr;
    Draggable* draggable = nullptr;
    engine::Image* dragCardChild = nullptr;
    engine::Node* imgStar = nullptr;
    engine::Node* imgx2 = nullptr;
    engine::Node* imgx3 = nullptr;
    engine::Node* imgx5 = nullptr;
    engine::Node* imgAuto = nullptr;
    engine::Text* tmpTimer = nullptr;

  private:
    void DisplayZoomOut(engine::Node* item, float delay);
    engine::Routine CloseAfter(float seconds);
    int dragListener_ = 0;
    bool counting_ = false;
    bool threeCards_ = false;
};

}  // namespace game::shan
