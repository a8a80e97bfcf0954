/*
 * Turns button presses into changes of JackpotChoice, redraws the widgets from the outcome and
 * exchanges the entry with the server. The suit and rank handlers ask choice_ first and hand the
 * returned JackpotPress to Apply, which keeps the rules free of widgets. Showing the panel starts
 * GetUserData: it clears the ranks, awaits the stored entry, lets ShowUserData load and draw it,
 * and ends in SetupButtonCard. Play and cancel change choice_ and the buttons at once, then post
 * their body through SendDataToServer.
 */
#include "lobby/jackpot_panel.h"

#include <algorithm>

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "lobby/panel_support.h"
#include "text/number_format.h"

namespace game {

namespace {

// Also the bounds check for the marker arrays: an accepted rank minus 10 lies in 0..4, which fits
// their five elements.
bool IsJackpotRank(int32_t rank) {
    return rank >= kLowestJackpotRank && rank <= kHighestJackpotRank;
}

}  // namespace

// ---- JackpotChoice --------------------------------------------------------------------------

JackpotPress JackpotChoice::ChooseSuit(bool same) {
    if (jackpot) return {kJackpotSuitRefusal};
    sameSuit = same;
    return {};
}

JackpotPress JackpotChoice::SelectCard(int32_t rank) {
    if (jackpot) return {kJackpotCardRefusal};
    // The counter starts at 1, so two accepted presses take it to 3 and a third stops here. That
    // result has no refusal and marker -1, so Apply shows nothing.
    if (selectedCard > 2) return {.ignored = true};
    JackpotPress press;
    if (IsJackpotRank(rank)) {
        press.marker = rank - kLowestJackpotRank;
        press.markerShown = true;
        selectRanks.push_back(rank);
    }
    // Counts ranks outside 10..14 too, although they enter neither the list nor a marker.
    ++selectedCard;
    return press;
}

JackpotPress JackpotChoice::UnSelectCard(int32_t rank) {
    if (jackpot) return {kJackpotCardRefusal};
    JackpotPress press;
    if (IsJackpotRank(rank)) {
        press.marker = rank - kLowestJackpotRank;
        press.markerShown = false;
        // Removes one occurrence only, as the same rank can be in the list twice: {11, 11} becomes
        // {11}. The end check matters because erasing end() is undefined.
        auto it = std::find(selectRanks.begin(), selectRanks.end(), rank);
        if (it != selectRanks.end()) selectRanks.erase(it);
    }
    --selectedCard;
    return press;
}

std::optional<JackpotPlayBody> JackpotChoice::Play(std::string_view userId, std::string_view* refusal) {
    // Tests the list and not selectedCard, since the body below reads elements 0 and 1. The
    // refusal is written on this path alone.
    if (selectRanks.size() < 2) {
        if (refusal) *refusal = kJackpotSelectTwo;
        return std::nullopt;
    }
    // Play mode begins here, before anything is sent, so later presses are refused while the
    // request is still running.
    jackpot = true;
    return JackpotPlayBody{std::string(userId), 1, sameSuit ? 1 : 0, selectRanks[0], selectRanks[1]};
}

JackpotPlayBody JackpotChoice::Cancel(std::string_view userId) {
    sameSuit = false;
    jackpot = false;
    ClearRanks();
    return JackpotPlayBody{std::string(userId), 0, 0, 0, 0};
}

void JackpotChoice::ClearRanks() {
    selectRanks.clear();
    // Back to 1, the counter's starting value, so that two presses are accepted again. List and
    // counter have to be reset together.
    selectedCard = 1;
}

// Appends to the present list, so ClearRanks must have run before; GetUserData does that ahead of
// its query. A stored 12 and 14 leave selectedCard at 3, which means no further rank is taken.
void JackpotChoice::Resync(const UserData& data) {
    jackpot = data.jackpot == 1;
    sameSuit = data.same_suit == 1;
    for (int32_t rank : {data.card_one, data.card_two}) {
        if (rank == 0) continue;
        selectRanks.push_back(rank);
        ++selectedCard;
    }
}

// ---- PlayJackpotPanel -----------------------------------------------------------------------

void PlayJackpotPanel::Awake() {
    // The first panel keeps the slot, and OnDestroy empties it only if it is the one registered.
    if (!Instance) Instance = this;
    btnClose = Bind<engine::Button>("Window/btnClose");
    btnSameSuit = Bind<engine::Button>("Window/Suits/btnSameSuit");
    btnDifferentSuit = Bind<engine::Button>("Window/Suits/btnDifferentSuit");
    sameSuitCover = BindNode("Window/Suits/sameSuitCover");
    diffSuitCover = BindNode("Window/Suits/diffSuitCover");
    tmpSameSuitPriceShow = Bind<engine::Text>("Window/Suits/tmpSameSuitPriceShow");
    tmpDiffSuitPriceShow = Bind<engine::Text>("Window/Suits/tmpDiffSuitPriceShow");
    warningText = BindNode("Window/warningText");
    for (int i = 0; i < 5; ++i) {
        std::string cell = "Window/Cards/Card_" + std::to_string(i) + "/";
        cardsSelectButtons[i] = Bind<engine::Button>(cell + "cardsSelectButtons_" + std::to_string(i));
        cardsUnselectButton[i] = Bind<engine::Button>(cell + "cardsUnselectButton_" + std::to_string(i));
        // Each listener captures its own copy of rank, so Card_3 goes on passing 13 after the loop
        // has moved on.
        int32_t rank = kLowestJackpotRank + i;
        // The scene wires these with their ranks; they are wired once, at creation.
        if (cardsSelectButtons[i]) cardsSelectButtons[i]->onClick.AddListener([this, rank] { OnSelectCard(rank); });
        if (cardsUnselectButton[i]) cardsUnselectButton[i]->onClick.AddListener([this, rank] { OnUnSelectCard(rank); });
    }
    btnPlayJackpot = Bind<engine::Button>("Window/btnPlayJackpot");
    btnCancleJackpot = Bind<engine::Button>("Window/btnCancleJackpot");
}

void PlayJackpotPanel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The routines touch members after their co_await, so they must not resume once this object is
    // gone.
    if (auto* s = node()->scene()) s->manager()->scheduler().StopOwnedBy(&requestOwner_);
}

void PlayJackpotPanel::OnEnable() {
    // OnEnable runs on every show; without the flag each show would add another listener and one
    // click would act several times.
    if (!wired_) {
        wired_ = true;
        if (btnClose) btnClose->onClick.AddListener([this] { OnClickClose(); });
        if (btnCancleJackpot) btnCancleJackpot->onClick.AddListener([this] { OnClickCancle(); });
        if (btnPlayJackpot) btnPlayJackpot->onClick.AddListener([this] { OnClickPlay(); });
        if (btnSameSuit) btnSameSuit->onClick.AddListener([this] { OnSameSuit(); });
        if (btnDifferentSuit) btnDifferentSuit->onClick.AddListener([this] { OnDifferentSuit(); });
    }
    StartRequest(GetUserData());
}

// The address of requestOwner_ is the tag by which OnDestroy finds these routines. With no scene
// the routine is dropped without being started.
void PlayJackpotPanel::StartRequest(engine::Routine request) {
    if (auto* s = node()->scene()) s->manager()->scheduler().Start(std::move(request), &requestOwner_);
}

void PlayJackpotPanel::OnClickClose() {
    node()->SetActive(false);
}

void PlayJackpotPanel::SetVisible(engine::Button* b, bool shown) {
    if (b) b->node()->SetActive(shown);
}

// The chosen mode shows its cover and hides its button, while the other mode's button stays
// available for switching.
void PlayJackpotPanel::DrawSuit(bool same) {
    SetVisible(btnSameSuit, !same);
    SetShown(sameSuitCover, same);
    SetVisible(btnDifferentSuit, same);
    SetShown(diffSuitCover, !same);
}

void PlayJackpotPanel::Apply(const JackpotPress& press) {
    if (!press.refusal.empty()) {
        Host().ShowPopUpWithOk(std::string(press.refusal));
        return;
    }
    // Marker -1 means the press touched no marker, as with a suit choice or an ignored rank, and
    // must not be used as an index.
    if (press.marker >= 0) SetVisible(cardsUnselectButton[press.marker], press.markerShown);
}

void PlayJackpotPanel::OnSameSuit() {
    JackpotPress press = choice_.ChooseSuit(true);
    Apply(press);
    // Redraws only after an accepted press, so a refusal in play mode leaves the suit display as
    // it was.
    if (press.refusal.empty()) DrawSuit(true);
}

void PlayJackpotPanel::OnDifferentSuit() {
    JackpotPress press = choice_.ChooseSuit(false);
    Apply(press);
    if (press.refusal.empty()) DrawSuit(false);
}

void PlayJackpotPanel::OnSelectCard(int32_t rank) {
    Apply(choice_.SelectCard(rank));
}

void PlayJackpotPanel::OnUnSelectCard(int32_t rank) {
    Apply(choice_.UnSelectCard(rank));
}

void PlayJackpotPanel::OnClickPlay() {
    std::string_view refusal;
    auto body = choice_.Play(GameData::PlayerUid.value_or(""), &refusal);
    if (!body) {
        Host().ShowPopUpWithOk(std::string(refusal));
        return;
    }
    // The buttons swap without waiting for the reply; warningText follows when the request ends.
    SetVisible(btnPlayJackpot, false);
    SetVisible(btnCancleJackpot, true);
    StartRequest(SendDataToServer(JsonParser::Write(*body), true));
}

void PlayJackpotPanel::OnClickCancle() {
    SetVisible(btnCancleJackpot, false);
    SetVisible(btnPlayJackpot, true);
    JackpotPlayBody body = choice_.Cancel(GameData::PlayerUid.value_or(""));
    // Cancel has emptied the ranks and set different suits, so the markers and the suit display
    // are brought in line with that.
    for (auto* b : cardsUnselectButton) SetVisible(b, false);
    DrawSuit(false);
    StartRequest(SendDataToServer(JsonParser::Write(body), false));
}

engine::Routine PlayJackpotPanel::GetUserData() {
    // Must come before the reply is loaded, because Resync adds to the list. Otherwise showing the
    // panel again would list the stored ranks twice.
    choice_.ClearRanks();
    Host().ShowLoading("");
    // The prices come from the host and not from the reply, so they are filled in even when the
    // query fails.
    if (tmpSameSuitPriceShow) tmpSameSuitPriceShow->SetText(text::FormatMoney(Host().SameSuitPrice()));
    if (tmpDiffSuitPriceShow) tmpDiffSuitPriceShow->SetText(text::FormatMoney(Host().DiffSuitPrice()));

    std::string uid = GameData::PlayerUid.value_or("");
    auto op = api::ApiClient::FetchGet(api::kGetUserJackpot, {uid});
    net::http::Response r = co_await op;
    if (r.state != net::http::RequestState::Finished || !r.success) {
        engine::log::Error("Error fetching user data: " +
                           (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
    } else if (auto reply = JsonParser::ParseExact<JsonResponseGet>(r.body); reply && !reply->status) {
        engine::log::Error("Failed to fetch user data: " + reply->message);
    } else if (reply) {
        ShowUserData(reply->data);
    }
    // Reached on every outcome, including a failed request or an unreadable body, since it is the
    // step that closes the loading popup.
    SetupButtonCard();
}

void PlayJackpotPanel::ShowUserData(const UserData& data) {
    // Comes first because DrawSuit below reads choice_.sameSuit.
    choice_.Resync(data);
    bool registered = data.jackpot == 1;
    SetShown(warningText, registered);
    SetVisible(btnPlayJackpot, !registered);
    SetVisible(btnCancleJackpot, registered);
    // With no entry the same-suit mode is drawn as chosen while the flag keeps the server's value.
    DrawSuit(registered ? choice_.sameSuit : true);
}

engine::Routine PlayJackpotPanel::SendDataToServer(std::string data, bool isPlay) {
    // data is taken by value so that the text lives in the coroutine's own frame and does not
    // depend on the caller's temporary.
    auto op = api::ApiClient::FetchJsonText(api::kPlayJackpot, std::move(data));
    net::http::Response r = co_await op;
    if (r.state == net::http::RequestState::Finished) {
        auto reply = JsonParser::ParseObject<JackpotJsonResponse>(r.body);
        std::string message = reply ? reply->message : std::string();
        if (reply && reply->status)
            engine::log::Info("Server response: " + message);
        else
            engine::log::Error("Server response: " + message);
    } else {
        engine::log::Error("Error sending request: " + r.error);
    }
    SetShown(warningText, isPlay);
}

void PlayJackpotPanel::SetupButtonCard() {
    // Hides all markers first, so that none from an earlier show survives next to the stored ones.
    for (auto* b : cardsUnselectButton) SetVisible(b, false);
    if (choice_.jackpot) {
        SetVisible(btnSameSuit, !choice_.sameSuit);
        SetVisible(btnDifferentSuit, choice_.sameSuit);
        // The stored ranks come from the server and Resync does not check their range, so the test
        // keeps the index inside the array.
        for (int32_t rank : choice_.selectRanks)
            if (IsJackpotRank(rank)) SetVisible(cardsUnselectButton[rank - kLowestJackpotRank], true);
    }
    Host().HideLoading();
}

void RegisterJackpotBehaviours() {
    engine::RegisterBehaviour<PlayJackpotPanel>("PlayJackpotPanel");
}

}  // namespace game
