// The jackpot panel: the player chooses a suit mode (same suit or different suits) and two card
// ranks out of 10..14 and registers that entry with the server ("play"), or withdraws it
// ("cancel"). The server keeps the entry and settles the jackpot itself; each show of the panel
// reads the stored entry back.
//
//   Node* panel = InstantiateLobbyLayout("panel_jackpot", uiLobby);   // root "panelPlayJackpot", hidden
//   panel->SetActive(true);                                      // GetUserData resynchronises
//
// The choice rules live in `JackpotChoice`, apart from the widgets:
//
//   JackpotChoice c;
//   c.SelectCard(12);  c.SelectCard(14);           // two ranks chosen
//   c.SelectCard(10).ignored == true;              // a third press does nothing
//   c.Play();                                      // play mode: changes are refused from now on
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace game {

// ---- wire records ---------------------------------------------------------------------------

struct UserData {
    int32_t jackpot = 0;    ///< 1: an entry is registered
    int32_t same_suit = 0;  ///< 1: same suit
    int32_t card_one = 0;   ///< ranks; 0: none
    int32_t card_two = 0;

    static constexpr auto JsonFields() {
        using R = UserData;
        return std::tuple{F("jackpot", &R::jackpot), F("same_suit", &R::same_suit), F("card_one", &R::card_one),
                          F("card_two", &R::card_two)};
    }
};

/// Reply of the state query; read with exact names.
struct JsonResponseGet {
    bool status = false;
    UserData data;
    std::string message;

    static constexpr auto JsonFields() {
        using R = JsonResponseGet;
        return std::tuple{F("status", &R::status), F("data", &R::data), F("message", &R::message)};
    }
};

/// Reply of play and cancel.
struct JackpotJsonResponse {
    bool status = false;
    std::string message;

    static constexpr auto JsonFields() {
        using R = JackpotJsonResponse;
        return std::tuple{F("status", &R::status), F("message", &R::message)};
    }
};

/// Body of play and cancel, members in this order.
struct JackpotPlayBody {
    std::string user_id;
    int32_t jackpot = 0;
    int32_t same_suit = 0;
    int32_t card_one = 0;
    int32_t card_two = 0;

    static constexpr auto JsonFields() {
        using R = JackpotPlayBody;
        return std::tuple{F("user_id", &R::user_id), F("jackpot", &R::jackpot), F("same_suit", &R::same_suit),
                          F("card_one", &R::card_one), F("card_two", &R::card_two)};
    }
};

// ---- rules ----------------------------------------------------------------------------------

inline constexpr std::string_view kJackpotSuitRefusal = "cannot change suits in play mode, Please cancle first";
inline constexpr std::string_view kJackpotCardRefusal = "cannot change cards in play mode, Please cancle first";
inline constexpr std::string_view kJackpotSelectTwo = "Please Select Two Cards";
inline constexpr int32_t kLowestJackpotRank = 10;
inline constexpr int32_t kHighestJackpotRank = 14;

/// What a press did: a refusal to show, or the unselect marker (index rank - 10) to change.
struct JackpotPress {
    std::string_view refusal;  ///< empty: accepted
    bool ignored = false;      ///< accepted, but nothing changed (a third rank)
    int marker = -1;           ///< the unselect marker touched, -1 for none
    bool markerShown = false;  ///< its new state
};

/// The panel's state and its rules.
struct JackpotChoice {
    int32_t selectedCard = 1;          ///< 1 + number of chosen ranks
    std::vector<int32_t> selectRanks;  ///< chosen ranks, in the order chosen
    bool sameSuit = false;             ///< true: same suit
    bool jackpot = false;              ///< play mode: an entry is registered

    JackpotPress ChooseSuit(bool same);
    JackpotPress SelectCard(int32_t rank);
    JackpotPress UnSelectCard(int32_t rank);
    /// Play: the refusal "Please Select Two Cards" (nothing changes), or the body to send.
    std::optional<JackpotPlayBody> Play(std::string_view userId, std::string_view* refusal = nullptr);
    /// Cancel: back to choosing (different suits, no ranks); the body to send.
    JackpotPlayBody Cancel(std::string_view userId);
    /// Starts again from the server's stored entry.
    void Resync(const UserData& data);
    void ClearRanks();
};

// ---- the panel ------------------------------------------------------------------------------

class PlayJackpotPanel : public engine::Behaviour {
  public:
    static inline PlayJackpotPanel* Instance = nullptr;

    engine::Button* btnClose = nullptr;
    engine::Button* btnSameSuit = nullptr;
    engine::Button* btnDifferentSuit = nullptr;
    engine::Node* sameSuitCover = nullptr;
    engine::Node* diffSuitCover = nullptr;
    engine::Text* tmpSameSuitPriceShow = nullptr;
    engine::Text* tmpDiffSuitPriceShow = nullptr;
    engine::Node* warningText = nullptr;
    std::array<engine::Button*, 5> cardsUnselectButton{};
    std::array<engine::Button*, 5> cardsSelectButtons{};
    engine::Button* btnPlayJackpot = nullptr;
    engine::Button* btnCancleJackpot = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClickClose();
    void OnSameSuit();
    void OnDifferentSuit();
    void OnSelectCard(int32_t rank);
    void OnUnSelectCard(int32_t rank);
    void OnClickPlay();
    void OnClickCancle();
    engine::Routine GetUserData();
    engine::Routine SendDataToServer(std::string data, bool isPlay);
    void SetupButtonCard();
    /// Draws a successful state reply (part of GetUserData; SetupButtonCard follows it).
    void ShowUserData(const UserData& data);

    const JackpotChoice& choice() const { return choice_; }

  private:
    void DrawSuit(bool same);
    void Apply(const JackpotPress& press);
    void SetVisible(engine::Button* b, bool shown);

    JackpotChoice choice_;
    bool wired_ = false;
    /// Runs `request` owned by requestOwner_.
    void StartRequest(engine::Routine request);
    // The state query and the play and cancel requests belong to this tag, not to the behaviour:
    // hiding the panel must not stop a request that is under way (the query's end also hides the
    // loading popup); destroying the panel does.
    char requestOwner_ = 0;
};

void RegisterJackpotBehaviours();

}  // namespace game
