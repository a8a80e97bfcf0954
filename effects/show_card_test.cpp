#include "effects/show_card.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::testing::UiWorld;

const char* const kSuits[] = {"clubs", "diamonds", "hearts", "spades"};

// 52 faces named by their position, so a test reads which face was drawn.
std::shared_ptr<GameDataSO> NumberedFaces() {
    auto data = std::make_shared<GameDataSO>();
    for (int i = 0; i < 52; ++i)
        data->cardSprites.push_back(
            std::make_shared<engine::Sprite>(engine::Sprite{.name = "face_" + std::to_string(i)}));
    return data;
}

// The whole deck backwards (spades king first), aces as 14: card k of the list is face 51 - k,
// so drawing the list's card `counter` is told apart from drawing face `counter`.
std::string BackwardsDeckJson() {
    std::string json = R"({"cardList": [)";
    for (int face = 51; face >= 0; --face) {
        const int rank = face % 13 + 1;
        json += std::string(face == 51 ? "" : ",") + R"({"suit_text": ")" + kSuits[face / 13] +
                R"(", "number_rank": )" + std::to_string(rank == 1 ? 14 : rank) + "}";
    }
    return json + "]}";
}

struct Viewer {
    explicit Viewer(std::string json) {
        engine::Node* n = UiWorld::Box(w.root, "CardViewer", {0, 0, 200, 300});
        img = UiWorld::Box(n, "imgCard", {0, 0, 200, 300})->AddComponent<engine::Image>();
        n->SetActive(false);  // fields first, as a layout's would be, then shown
        viewer = n->AddComponent<ShowCard>();
        viewer->gameResDataSo = NumberedFaces();
        viewer->cardJson = std::move(json);
        n->SetActive(true);
        w.runtime.RunFrame();  // Start
    }
    void Press(const char* key) {
        keyboard.BeginFrame();
        keyboard.Press(key);
        w.runtime.RunFrame();
        keyboard.BeginFrame();
    }
    std::string Shown() const { return img->sprite() ? img->sprite()->name : "(none)"; }

    UiWorld w;
    engine::Keyboard keyboard;
    ScopedPlatform platform{{.keyboard = &keyboard}};
    engine::Image* img = nullptr;
    ShowCard* viewer = nullptr;
};

TEST(ShowCardTest, ArrowsStepTheIndexRoundTheDeckAndOnlyTheRightArrowDraws) {
    struct Case {
        int32_t from;
        const char* key;
        int32_t to;
        const char* shown;  // after the key; "(none)": the picture was not touched
    } cases[] = {
        {0, "Right", 1, "face_50"},  {50, "Right", 51, "face_0"},
        {51, "Right", 0, "face_51"},                             // wraps to the list's first card
        {5, "Left", 4, "(none)"},    {0, "Left", 51, "(none)"},  // wraps without drawing
        {7, "A", 7, "(none)"},
    };
    for (const Case& c : cases) {
        Viewer v(BackwardsDeckJson());
        ASSERT_EQ(v.viewer->cardList.cardList.size(), 52u);
        EXPECT_EQ(v.viewer->counter, 0) << "the viewer starts at the first card";
        v.viewer->counter = c.from;
        v.Press(c.key);
        EXPECT_EQ(v.viewer->counter, c.to) << c.key << " from " << c.from;
        EXPECT_EQ(v.Shown(), c.shown) << c.key << " from " << c.from;
    }
}

TEST(ShowCardTest, FacesFollowSuitAndRankAndAFourteenIsRewrittenToAnAce) {
    struct Case {
        const char* suit;
        int32_t rank;
        std::optional<int> face;
    } cases[] = {
        {"clubs", 1, 0},       {"clubs", 13, 12},          {"diamonds", 10, 22},         {"hearts", 1, 26},
        {"hearts", 14, 26},    {"spades", 13, 51},         {"spades", 14, 39},           {"Hearts", 1, std::nullopt},
        {"", 5, std::nullopt}, {"clubs", 0, std::nullopt}, {"spades", 15, std::nullopt},
    };
    Viewer v(R"({"cardList": []})");
    for (const Case& c : cases) {
        Card card;
        card.SuitText = c.suit;
        card.NumberRank = c.rank;
        engine::SpritePtr face = v.viewer->GetCardSprite(card);
        const std::string want = c.face ? "face_" + std::to_string(*c.face) : "(none)";
        EXPECT_EQ(face ? face->name : "(none)", want) << c.suit << " " << c.rank;
        if (c.rank == 14) {
            EXPECT_EQ(card.NumberRank, 1) << "the record itself holds the ace as 1";
        }
    }
}

// A short list, an unreadable text or a card without a picture must not read past the list or
// blank the image: the picture stays and a warning says why.
TEST(ShowCardTest, ACardTheListDoesNotHoldLeavesThePictureAndWarns) {
    {
        Viewer v(
            R"({"cardList": [{"suit_text": "hearts", "number_rank": 2}, {"suit_text": "stars", "number_rank": 2}]})");
        v.Press("Left");  // 51: no such card, and the left arrow draws nothing anyway
        v.viewer->counter = 0;
        engine::log::Capture log;
        v.Press("Right");  // card 1 has no picture
        EXPECT_EQ(v.Shown(), "(none)");
        EXPECT_TRUE(log.Contains("ShowCard: card 1 has no picture"));
        v.viewer->counter = 1;
        v.Press("Right");
        EXPECT_EQ(v.Shown(), "(none)");
        EXPECT_TRUE(log.Contains("ShowCard: no card 2 in a list of 2"));
        v.viewer->counter = 51;
        v.Press("Right");
        EXPECT_EQ(v.Shown(), "face_27") << "card 0, the two of hearts";
    }
    {
        engine::log::Capture log;
        Viewer v("not json");
        EXPECT_TRUE(v.viewer->cardList.cardList.empty());
        EXPECT_TRUE(log.ContainsPart("Cannot deserialize the Json string : "));
        v.Press("Right");
        EXPECT_EQ(v.Shown(), "(none)");
    }
}

}  // namespace
}  // namespace game
