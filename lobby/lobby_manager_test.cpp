#include "lobby/lobby_manager.h"
#include "lobby/friends_panel.h"
#include "lobby/mail_panel.h"
#include "lobby/private_room_panel.h"

#include <gtest/gtest.h>

#include "core/api_client.h"
#include "effects/scroll_info.h"
#include "engine/platform/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "lobby/lobby_test_world.h"
#include "text/converter.h"

namespace game {
namespace {

using testing::LobbyWorld;

// A push that opens all four games at once. Its figures are also the starting values of the
// jackpot label test, so changing them changes the texts and the half-way value expected there.
constexpr const char* kAllOpen =
    R"({"jackpot":1000000,"same_suit_price":1000,"different_suit_price":500,"shan_status":1,"slot_status":1,"tiger_dragon_status":1,"bugyi_status":1})";

class LobbyManagerTest : public LobbyWorld {
  protected:
    LobbyManager& ShowLobby(int32_t coins) {
        SignIn(coins);
        GameData::NotiHall = "Welcome to the hall";
        root = Show("ui_lobby");
        EXPECT_NE(LobbyManager::Instance, nullptr);
        return *LobbyManager::Instance;
    }
    void Click(const char* name) {
        engine::Node* n = Find(name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(runtime->Events().Click(n), "") << name;
    }
    engine::Node* Find(const char* name) const {
        for (engine::Node* n : runtime->Scenes().FindAllByName(name))
            if (n->activeInHierarchy()) return n;
        return nullptr;
    }
    /// The two answers every show asks for: the statuses (all open) and the balance it holds.
    void Answers() {
        Push("jackpotcoin", kAllOpen);
        Push("refreshcoin", R"({"coins":)" + std::to_string(GameData::PlayerCoin) + "}");
    }
    std::string Text(const char* name) const { return Find(name)->GetComponent<engine::Text>()->text(); }
    int Count(const std::string& command) const {
        int n = 0;
        for (auto& c : Commands()) n += c == command;
        return n;
    }
    engine::Node* root = nullptr;
};

TEST_F(LobbyManagerTest, ShowingTheLobbyFillsTheHeaderAsksForFiguresAndSubscribes) {
    engine::log::Capture log;
    LobbyManager& lobby = ShowLobby(16500);
    EXPECT_EQ(Text("tmpPlayerName"), "Mg Mg");
    EXPECT_EQ(Text("tmpPlayerUid"), "demo01");
    EXPECT_EQ(Find("imgProfile")->GetComponent<engine::Image>()->spritePath(), "ProfilePic/3");
    EXPECT_EQ(Count("jackpotcoin:0"), 1);
    EXPECT_EQ(Count("refreshcoin:0"), 1);
    for (const char* e : {"added_coins", "winjackpot", "jackpot", "jackpotcoin", "refreshcoin", "notify", "rpc_ret"})
        EXPECT_EQ(socket->HandlerCount(e), 1u) << e;
    // The default of -1 tells a missing key from a stored one: reading 1 proves that the lobby
    // wrote the setting on its first show.
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 1);
    EXPECT_EQ(prefs->GetInt("STR_SoundEffect", -1), 1);
    EXPECT_TRUE(shell.music);
    EXPECT_TRUE(log.Contains("Play Audio in Lobby"));
    EXPECT_TRUE(log.Contains("Lobby is Start."));
    // The panels whose data the lobby asks for on every show have woken by the first show's end,
    // so the mail and friend markers can be set from the first sign-in on.
    EXPECT_NE(MailPanelController::Instance, nullptr);
    EXPECT_NE(FriendPanelController::Instance, nullptr);
    EXPECT_FALSE(GameData::IsFirstTimeLogin);
    ASSERT_NE(lobby.scrollInfo, nullptr);
    EXPECT_EQ(lobby.scrollInfo->tmpText->text(), "Welcome to the hall");

    // Hidden: every push handler is gone but the process-long "rpc_ret" one.
    root->SetActive(false);
    for (const char* e : {"added_coins", "winjackpot", "jackpot", "jackpotcoin", "refreshcoin", "notify"})
        EXPECT_EQ(socket->HandlerCount(e), 0u) << e;
    EXPECT_EQ(socket->HandlerCount("rpc_ret"), 1u);
    // Showing the lobby again must bring the six push handlers back once each, and must not add a
    // second "rpc_ret" handler to the one that survived the hiding. A doubled handler would
    // process every reply twice.
    root->SetActive(true);
    EXPECT_EQ(socket->HandlerCount("notify"), 1u);
    EXPECT_EQ(socket->HandlerCount("rpc_ret"), 1u);
}

// The preference has to be stored before the lobby is shown, since showing it decides about the
// music. The second check makes sure that the stored 0 is not overwritten by the first-run default
// of 1.
TEST_F(LobbyManagerTest, StoredMusicOffKeepsTheLobbySilent) {
    prefs->SetInt("STR_MUSIC", 0);
    ShowLobby(16500);
    EXPECT_FALSE(shell.music);
    EXPECT_EQ(prefs->GetInt("STR_MUSIC", -1), 0);
}

TEST_F(LobbyManagerTest, ATapBeforeTheAnswersWaitsForThemWithTheCoverAfterAMomentAndThenGoesOn) {
    // Each tap needs its game's status; a tier and the slot need this show's balance answer too.
    struct Case {
        const char* what;
        std::function<void()> tap;
        const char* sent;  ///< the entry it sends once answered; null: the slot scene loads
        bool needsBalance;
        int32_t coins;
    } cases[] = {
        {"Shan tier", [] { LobbyManager::Instance->EnterTable("shan", 1); }, "entergame:shan", true, 16500},
        {"BuGyi tier", [] { LobbyManager::Instance->EnterTable("bugyi", 2); }, "entergame:bugyi500", true, 30000},
        {"Tiger and Dragon", [] { LobbyManager::Instance->EnterTable("tiger_dragon", 1); },
         "entergame:tiger_and_dragon", false, 16500},
        {"slot", [] { LobbyManager::Instance->OnClickSlot(); }, nullptr, true, 16500},
    };
    for (const Case& c : cases) {
        SetUp();
        ShowLobby(c.coins);
        shell.slotSceneAvailable = true;
        socket->ClearEmitted();
        shell.popups.clear();
        c.tap();
        EXPECT_TRUE(Commands().empty()) << c.what;
        EXPECT_EQ(shell.Last(), nullptr) << c.what << ": no message, no cover at once";
        runtime->Advance(LobbyManager::kWaitCoverSeconds);
        ASSERT_NE(shell.Last(), nullptr) << c.what;
        EXPECT_EQ(shell.Last()->kind, "loading") << c.what;
        const int closes = shell.closes;
        Push("jackpotcoin", kAllOpen);
        if (c.needsBalance) {
            EXPECT_TRUE(Commands().empty()) << c.what << ": the balance answer is still missing";
            EXPECT_EQ(shell.closes, closes) << c.what;
            Push("refreshcoin", R"({"coins":)" + std::to_string(GameData::PlayerCoin) + "}");
        }
        EXPECT_EQ(shell.closes, closes + 1) << c.what << ": the cover closes";
        if (c.sent) {
            EXPECT_EQ(Count(c.sent), 1) << c.what;
            EXPECT_EQ(shell.Last()->text, "ဝင်ရောက်နေပါသည်...") << c.what;
        } else {
            EXPECT_EQ(shell.slotLoads, 1) << c.what;
        }
        for (auto& p : shell.popups) EXPECT_NE(p.text, kMaintenanceMessage) << c.what;
        // Later answers run nothing again.
        Answers();
        EXPECT_EQ(c.sent ? Count(c.sent) : shell.slotLoads, 1) << c.what;
        TearDown();
    }
}

TEST_F(LobbyManagerTest, OnlyAReportedClosedStatusGivesTheMaintenanceMessageEvenForAWaitingTap) {
    ShowLobby(16500);
    socket->ClearEmitted();
    LobbyManager::Instance->EnterTable("shan", 1);
    LobbyManager::Instance->EnterTable("tiger_dragon", 1);  // the latest tap is the one kept
    runtime->Advance(2);
    Push(
        "jackpotcoin",
        R"({"jackpot":1,"same_suit_price":1,"different_suit_price":1,"shan_status":1,"slot_status":1,"tiger_dragon_status":0,"bugyi_status":1})");
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->text, kMaintenanceMessage);
    Push("refreshcoin", R"({"coins":16500})");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(LobbyManagerTest, HidingTheLobbyDropsAWaitingTapAndItsCover) {
    ShowLobby(16500);
    LobbyManager::Instance->EnterTable("shan", 1);
    runtime->Advance(1);
    const int closes = shell.closes;
    root->SetActive(false);
    EXPECT_EQ(shell.closes, closes + 1);
    root->SetActive(true);
    socket->ClearEmitted();
    Answers();
    EXPECT_EQ(Count("entergame:shan"), 0);
}

TEST_F(LobbyManagerTest, GameButtonsFollowTheStatusesOfTheJackpotPush) {
    LobbyManager& lobby = ShowLobby(16500);
    engine::log::Capture log;
    Push(
        "jackpotcoin",
        R"({"jackpot":5,"same_suit_price":1,"different_suit_price":1,"shan_status":0,"slot_status":1,"tiger_dragon_status":"1","bugyi_status":0})");
    EXPECT_FALSE(lobby.TableButton("shan")->interactable);
    EXPECT_TRUE(lobby.btnSlot3x3->interactable);
    EXPECT_TRUE(lobby.TableButton("tiger_dragon")->interactable);
    EXPECT_FALSE(lobby.TableButton("bugyi")->interactable);
    EXPECT_EQ(GameData::CurJackPotCoin, 5);
    EXPECT_TRUE(log.Contains("shan = 0 slot = 1 tigerDragon = 1"));  // the line log readers know
    lobby.EnterTable("shan", 1);  // a Shan tier clicked all the same
    EXPECT_EQ(shell.Last()->text, "Cannot Play Now, Under Maintenance");
}

TEST_F(LobbyManagerTest, AnAllowedTierSendsItsRoomTypeAndGivesUpAfterFiveSeconds) {
    ShowLobby(51000);
    Answers();
    socket->ClearEmitted();
    Click("roomLevelButtons_1");
    EXPECT_EQ(Commands(), std::vector<std::string>{"entergame:shan5000"});
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->kind, "loading");
    EXPECT_EQ(shell.Last()->text, "ဝင်ရောက်နေပါသည်...");
    EXPECT_EQ(GameData::CurPlayerLevel, 2);

    runtime->Advance(4.9);
    EXPECT_EQ(Count("leave:0"), 0);
    const int closes = shell.closes;
    runtime->Advance(0.1);
    EXPECT_EQ(Count("leave:0"), 1);
    EXPECT_EQ(shell.closes, closes + 1);
    runtime->Advance(10);
    EXPECT_EQ(Count("leave:0"), 1);
}

TEST_F(LobbyManagerTest, ASeatWithinTheTimeOutShowsTheTableAndSendsNoLeave) {
    struct Case {
        const char* roomType;
        std::optional<UiType> screen;
        const char* logLine;  // log readers know the games by these words
    } cases[] = {{"shan", UiType::UiGame, "shan room type is - shan"},
                 {"bugyi5000", UiType::UiBuGyi, "shan room type is - bugyi5000"},
                 {"tiger_and_dragon", UiType::UiTigerAndDragon, "tiger and dragon room type is - tiger_and_dragon"}};
    ShowLobby(16500);
    Answers();
    for (const Case& c : cases) {
        engine::log::Capture log;
        socket->ClearEmitted();
        shell.screens.clear();
        LobbyManager::Instance->EnterTable("shan", 1);
        runtime->Advance(2);
        Push("notify", std::string(R"({"uid":"demo01","e":"takeseat","args":{"seat":3,"room_type":")") + c.roomType +
                           R"(","state":"ready"}})");
        EXPECT_EQ(GameData::MySeatId, 3) << c.roomType;
        EXPECT_TRUE(log.Contains(c.logLine)) << c.roomType;
        if (c.screen) {
            EXPECT_EQ(shell.screens, std::vector<UiType>{*c.screen}) << c.roomType;
        } else {
            EXPECT_TRUE(shell.screens.empty()) << c.roomType;
        }
        runtime->Advance(5);
        EXPECT_EQ(Count("leave:0"), 0) << c.roomType;
    }
}

TEST_F(LobbyManagerTest, ASeatAtATableThisBuildLacksIsRefusedAndLeft) {
    ClearTableModules();
    testing::RegisterTableStandIns({"shan"});
    ShowLobby(16500);
    Answers();
    for (const char* roomType : {"bugyi100", "tiger_and_dragon", "bugyi3000"}) {
        socket->ClearEmitted();
        shell.Clear();
        LobbyManager::Instance->EnterTable("shan", 1);
        runtime->Advance(1);
        Push("notify", std::string(R"({"uid":"demo01","e":"takeseat","args":{"seat":3,"room_type":")") + roomType +
                           R"(","state":"ready"}})");
        EXPECT_TRUE(shell.screens.empty()) << roomType;
        ASSERT_NE(shell.Last(), nullptr) << roomType;
        EXPECT_EQ(shell.Last()->text, kNoSuchTableMessage) << roomType;
        EXPECT_EQ(Count("leave:0"), 1) << roomType;
        runtime->Advance(6);  // the entry time-out was stopped by the seating: no second leave
        EXPECT_EQ(Count("leave:0"), 1) << roomType;
    }
}

TEST_F(LobbyManagerTest, ARefusedTierShowsItsBandAndSendsNothing) {
    ShowLobby(999);
    Answers();
    socket->ClearEmitted();
    Click("roomLevelButtons_0");
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->kind, "ok");
    EXPECT_EQ(shell.Last()->text, "လက်ကျန်ငွေ 1,000 - 20,000 လောက်သာ အခန်းထဲ ဝင်ခွင့်ရှိပါမည်။");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(LobbyManagerTest, HidingTheLobbyEndsTheEntryTimeOut) {
    ShowLobby(16500);
    Answers();
    LobbyManager::Instance->EnterTable("shan", 1);
    root->SetActive(false);  // a table screen is shown
    runtime->Advance(6);
    EXPECT_EQ(Count("leave:0"), 0);
}

TEST_F(LobbyManagerTest, ChangeRoomReentersTheSameTierAfterThreeSecondsOnlyWhileTheBalanceIsInIt) {
    // `coins` is the balance the table wrote back; the login profile may still hold another one,
    // and the server's answer (`answered`) may differ from both: the tier is checked on the answer.
    struct Case {
        int32_t coinsAtLogin;
        int32_t coins;
        int32_t answered;
        int32_t level;
        bool reenters;
        const char* label;
    } cases[] = {{51000, 51000, 51000, 2, true, "51,000"},  {16500, 16500, 16500, 2, false, "16,500"},
                 {15000, 30000, 30000, 2, true, "30,000"},  {30000, 15000, 15000, 2, false, "15,000"},
                 {51000, 51000, 16500, 2, false, "16,500"}, {16500, 16500, 51000, 2, true, "51,000"}};
    for (const Case& c : cases) {
        SetUp();
        SignIn(c.coinsAtLogin);
        GameData::PlayerCoin = c.coins;
        GameData::IsChangeRoom = true;
        GameData::CurPlayerLevel = c.level;
        shell.ShowCover(true);  // as the table leaves it on a change room
        root = Show("ui_lobby");
        EXPECT_FALSE(GameData::IsChangeRoom);
        shell.popups.clear();  // the first sign-in's notice
        // Nothing is decided before the balance answer, however long it takes.
        runtime->Advance(4);
        EXPECT_TRUE(shell.popups.empty()) << c.coins;
        Push("jackpotcoin", kAllOpen);
        Push("refreshcoin", R"({"coins":)" + std::to_string(c.answered) + "}");
        runtime->Advance(2.9);
        EXPECT_EQ(Count("entergame:shan5000"), 0) << c.coins;
        runtime->Advance(0.1);
        EXPECT_EQ(Count("entergame:shan5000"), c.reenters ? 1 : 0) << c.coins;
        // Only a seat taken builds a table, which hides the cover: no re-entry, or no seat
        // within the time-out, leaves the player on the lobby, uncovered.
        EXPECT_EQ(shell.CoverShown(), c.reenters) << c.coins;
        runtime->Advance(LobbyManager::kEntryTimeoutSeconds);
        EXPECT_FALSE(shell.CoverShown()) << c.coins;
        bool changing = false;
        for (auto& p : shell.popups) {
            changing |= p.kind == "loading" && p.text == "အခန်းပြောင်း နေပါသည်";
            EXPECT_NE(p.kind, "ok") << c.coins << ": no band refusal for a change room: " << p.text;
        }
        EXPECT_EQ(changing, c.reenters) << c.coins;
        // The header counted from the start to the answered balance, never to the login's.
        EXPECT_EQ(LobbyManager::Instance->PlayerCoin(), c.answered) << c.coins;
        EXPECT_EQ(Text("tmpPlayerCoin"), c.label) << c.coins;
        TearDown();
    }
}

TEST_F(LobbyManagerTest, APrivateRoomJoinBeforeTheBalanceAnswerWaitsAndSendsTheAnsweredBalance) {
    struct Seam : api::HttpSeam {
        std::vector<net::http::Request> taken;
        net::http::Completion Watch(const net::http::Request&, net::http::Completion c) override { return c; }
        bool TakesRequests() const override { return true; }
        void Take(net::http::Request r, net::http::Completion) override { taken.push_back(std::move(r)); }
        ~Seam() override { api::ApiClient::SetSeam(nullptr); }
    } seam;
    api::ApiClient::SetSeam(&seam);
    ShowLobby(16500);
    Push("jackpotcoin", kAllOpen);
    Click("roomLevelButtons_5");  // the private rooms need no balance to open
    ASSERT_NE(PrivateRoomPanel::Instance, nullptr);
    seam.taken.clear();
    shell.popups.clear();
    PrivateRoomPanel::Instance->OnClickPrivateRoomEnter(7);
    PrivateRoomPanel::Instance->enterPrivateRoomPassword->SetText("secret1");
    PrivateRoomPanel::Instance->OnEnterPrivateRoom();
    EXPECT_TRUE(seam.taken.empty()) << "the login's balance went as player_coin";
    EXPECT_EQ(shell.Last(), nullptr);
    runtime->Advance(LobbyManager::kWaitCoverSeconds);
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->kind, "loading");
    Push("refreshcoin", R"({"coins":51000})");
    ASSERT_EQ(seam.taken.size(), 1u);
    EXPECT_NE(seam.taken[0].url.find("/enter_private_room"), std::string::npos) << seam.taken[0].url;
    EXPECT_EQ(seam.taken[0].body, R"({"room_id":7,"password":"secret1","player_coin":51000})");
    // Once answered, a join goes at once.
    PrivateRoomPanel::Instance->OnEnterPrivateRoom();
    EXPECT_EQ(seam.taken.size(), 2u);
}

TEST_F(LobbyManagerTest, TheCoinLabelCountsOverOneAndAHalfSecondsAndTheTierButtonsFollow) {
    LobbyManager& lobby = ShowLobby(10000);
    runtime->Advance(2);
    EXPECT_EQ(Text("tmpPlayerCoin"), "10,000");
    Push("refreshcoin", R"({"coins":90000})");
    EXPECT_EQ(lobby.PlayerCoin(), 90000);
    EXPECT_EQ(GameData::PlayerCoin, 90000);
    runtime->Advance(0.75);
    EXPECT_EQ(Text("tmpPlayerCoin"), "70,000");  // OutQuad: three quarters at half time
    runtime->Advance(0.75);
    EXPECT_EQ(Text("tmpPlayerCoin"), "90,000");
    for (int i = 0; i < 6; ++i) {
        engine::Color c = lobby.TierButtons("shan")[std::size_t(i)]->node()->GetComponent<engine::Image>()->color();
        const bool white = i == 2 || i == 5;
        EXPECT_EQ(c.r, white ? 255 : 128) << "button " << i;
        EXPECT_EQ(c.a, 255) << "button " << i;
    }
    Push("added_coins", R"({"coins":95000})");
    EXPECT_EQ(lobby.PlayerCoin(), 95000);
}

TEST_F(LobbyManagerTest, JackpotLabelsShowTheFirstValueAtOnceAndCountLaterOnesOverThreeSeconds) {
    ShowLobby(16500);
    Answers();
    EXPECT_EQ(Text("tmpJackPotCoin"), "1,000,000");
    EXPECT_EQ(Text("tmpSameSuitPrice"), "1,000");
    EXPECT_EQ(Text("tmpDiffSuitPrice"), "500");
    Push("jackpot", R"({"jackpot":1400000})");
    EXPECT_EQ(LobbyManager::Instance->JackpotCoin(), 1400000);
    runtime->Advance(1.5);
    EXPECT_EQ(Text("tmpJackPotCoin"), "1,300,000");
    runtime->Advance(1.5);
    EXPECT_EQ(Text("tmpJackPotCoin"), "1,400,000");
}

TEST_F(LobbyManagerTest, AJackpotWinCountsOnlyForTheLocalPlayer) {
    LobbyManager& lobby = ShowLobby(16500);
    Push("winjackpot", R"({"uid":"demo02","coins":50000,"nickname":"x"})");
    EXPECT_EQ(lobby.PlayerCoin(), 16500);
    // Showing the lobby may have left other popups behind, so only the timed "auto" kind used for
    // a win is ruled out.
    EXPECT_TRUE(shell.popups.empty() || shell.Last()->kind != "auto");
    Push("winjackpot", R"({"uid":"demo01","coins":50000,"nickname":"x"})");
    // Unlike "added_coins", this push carries the amount won, which is added to the balance:
    // 16,500 + 50,000 = 66,500.
    EXPECT_EQ(lobby.PlayerCoin(), 66500);
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->kind, "auto");
    EXPECT_EQ(shell.Last()->text, "Congratulations!\nYou Won the Jackpot\n50000");
    EXPECT_FLOAT_EQ(shell.Last()->seconds, 3.f);
}

TEST_F(LobbyManagerTest, OnlyErrorReplies444AreShownAndOnlyBriefly) {
    ShowLobby(16500);
    shell.popups.clear();
    // A reply with another error code is dropped without a popup; only code 444 has its "ret" text
    // shown to the player.
    Push("rpc_ret", R"({"seq":1,"err":409,"ret":"not allow this state"})");
    EXPECT_TRUE(shell.popups.empty());
    Push("rpc_ret", R"({"seq":2,"err":444,"ret":"band text"})");
    ASSERT_EQ(shell.popups.size(), 1u);
    EXPECT_EQ(shell.Last()->kind, "auto");
    EXPECT_EQ(shell.Last()->text, "band text");
    EXPECT_FLOAT_EQ(shell.Last()->seconds, 1.5f);
}

// The payloads cover the shapes a secret can arrive in: nested inside "ret", as a number or a
// quoted string, and under "pin", "passwd" or "password". A new log line that prints a payload
// needs the same masking, and a case here.
TEST_F(LobbyManagerTest, LoggedPushesAndRepliesNeverHoldThePinOrAPassword) {
    ShowLobby(16500);
    const struct {
        const char* event;
        const char* payload;
        const char* logPrefix;
    } cases[] = {
        {"rpc_ret",
         R"({"seq":3,"err":0,"ret":{"token":{"uid":"demo01","pin":987654},"profile":{"uid":"demo01","coins":"1"}}})",
         "Rpc Rect Callback : "},
        {"rpc_ret", R"({"seq":4,"err":0,"ret":{"uid":"demo01","passwd":"Secret99"}})", "Rpc Rect Callback : "},
        {"winjackpot", R"({"uid":"demo02","coins":5,"pin":987654})", "Win Jackpot: "},
        {"added_coins", R"({"uid":"demo01","coins":5,"pin":"987654"})", "Add coins from server : "},
        {"jackpot", R"({"jackpot":5,"pin":987654})", "Jack pot is calling..."},
        {"jackpotcoin", R"({"jackpot":5,"password":"Secret99","pin":987654})", "Get Jackpot value ..."},
    };
    for (const auto& c : cases) {
        engine::log::Capture log;
        Push(c.event, c.payload);
        EXPECT_TRUE(log.ContainsPart(c.logPrefix)) << c.event;  // still logged, masked
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text.find("987654"), std::string::npos) << c.event << ": " << line.text;
            EXPECT_EQ(line.text.find("Secret99"), std::string::npos) << c.event << ": " << line.text;
        }
    }
}

TEST_F(LobbyManagerTest, ByeShowsTheMessageAndOkReturnsToLogin) {
    ShowLobby(16500);
    Push("notify", R"({"uid":"demo01","e":"bye","args":{}})");
    ASSERT_NE(shell.Last(), nullptr);
    EXPECT_EQ(shell.Last()->text, "သည်အကောင့်ကို တခြားတစ်ယောက်မှ ဝင်ရောက်ကစားနေပါသည်။");
    ASSERT_TRUE(shell.lastOk);
    // Runs the stored OK action as a press of the button would. The ASSERT before it matters, as
    // calling an empty function object throws.
    shell.lastOk();
    EXPECT_EQ(shell.screens, std::vector<UiType>{UiType::UiLogin});
}

TEST_F(LobbyManagerTest, LookStoresTheRoomAndShowsItsTable) {
    ShowLobby(16500);
    Answers();
    LobbyManager::Instance->EnterTable("shan", 1);
    Push("notify",
         R"({"uid":"demo01","e":"look","args":{"type":"shan10000","state":"bet","options":{"max_seats":8}}})");
    ASSERT_TRUE(GameData::RoomLookData.has_value());
    EXPECT_EQ(GameData::RoomLookData->Args.Type, "shan10000");
    EXPECT_TRUE(GameData::RoomOptions.has_value());
    EXPECT_EQ(shell.screens, std::vector<UiType>{UiType::UiGame});
}

TEST_F(LobbyManagerTest, ASeatKeptFromBeforeTheSignInIsLeftAndTheLobbyStays) {
    // The server answers a sign-in while seated with "relogin" and "look" of that room; the way
    // back from a lost connection ends in the lobby, which leaves the seat and asks for the
    // balance again once the seat is gone.
    ShowLobby(16500);
    Answers();
    socket->ClearEmitted();
    const std::string room = R"({"type":"shan","state":"deal","options":{"max_seats":8}})";
    Push("notify", R"({"uid":"demo01","e":"relogin","args":)" + room + "}");
    Push("notify", R"({"uid":"demo01","e":"look","args":)" + room + "}");
    Push("notify", R"({"uid":"demo01","e":"takeseat","args":{"seat":1,"room_type":"shan","state":"deal"}})");
    EXPECT_TRUE(shell.screens.empty());
    EXPECT_FALSE(GameData::IsReLogin);
    EXPECT_GE(Count("leave:0"), 1);
    Push("notify", R"({"uid":"demo01","e":"room_leave","args":{"uid":"bot001"}})");
    EXPECT_EQ(Count("refreshcoin:0"), 0);
    Push("notify", R"({"uid":"demo01","e":"room_leave","args":{"uid":"demo01"}})");
    EXPECT_EQ(Count("refreshcoin:0"), 1);
}

TEST_F(LobbyManagerTest, TheSixthTierButtonOpensThePrivateRoomsWithoutAMessage) {
    ShowLobby(16500);
    Answers();
    socket->ClearEmitted();
    shell.popups.clear();
    Click("roomLevelButtons_5");
    EXPECT_TRUE(shell.popups.empty());
    EXPECT_TRUE(Commands().empty());
    ASSERT_NE(LobbyManager::Instance->panelPrivateRoom, nullptr);
    EXPECT_TRUE(LobbyManager::Instance->panelPrivateRoom->activeInHierarchy());
}

TEST_F(LobbyManagerTest, TheBottomBarOpensItsPanelsByName) {
    ShowLobby(16500);
    struct Case {
        const char* button;
        const char* panel;
    } cases[] = {{"OnClickSetting", "panelSetting"},
                 {"OnClickMail", "panelMail"},
                 {"OnClickFriend", "panelFriend"},
                 {"OnClickDeposit", "panelDeposit"},
                 {"OnClickWithdraw", "panelWithdraw"}};
    for (const Case& c : cases) {
        engine::Node* panel = nullptr;
        // Searches hidden nodes too, which Find would skip, because the panel is still closed at
        // this point.
        for (engine::Node* n : runtime->Scenes().FindAllByName(c.panel)) panel = n;
        if (!panel) continue;  // a panel whose file is not there yet is left out
        Click(c.button);
        EXPECT_TRUE(panel->activeInHierarchy()) << c.panel;
        panel->SetActive(false);
    }
}

TEST_F(LobbyManagerTest, TheFriendMarkerIsShownOnTheButtonAndOnThePanelsRequestTab) {
    LobbyManager& lobby = ShowLobby(16500);
    engine::Node* onButton = lobby.btnFriend->Find("ImgNoti");
    // This marker sits inside the closed friend panel, so the loop compares activeSelf;
    // activeInHierarchy would be false whatever the marker's own state.
    engine::Node* onTab = lobby.panelFriend->Find("Window/Buttons/BtnFriendRequest/ImgNoti");
    ASSERT_NE(onButton, nullptr);
    ASSERT_NE(onTab, nullptr);
    for (bool show : {true, false, true}) {
        lobby.SetFriendNoti(show);
        EXPECT_EQ(onButton->activeSelf(), show);
        EXPECT_EQ(onTab->activeSelf(), show);
    }
}

TEST_F(LobbyManagerTest, TheBuGyiButtonSwitchesTheTierRowToBuGyiTiers) {
    ShowLobby(16500);
    Answers();
    Click("btnBugyi");
    socket->ClearEmitted();
    Click("OnClickBuGyiGame_4");  // refused: 16,500 is not in the fourth band
    EXPECT_TRUE(Commands().empty());
    Click("OnClickBuGyiGame_1");
    EXPECT_EQ(Commands(), std::vector<std::string>{"entergame:bugyi100"});
    Click("btnShan");
    EXPECT_NE(Find("roomLevelButtons_0"), nullptr);
    EXPECT_EQ(Find("OnClickBuGyiGame_1"), nullptr);
}

// The hub's panels, loaded under "Panels" at its Awake after it converted its own labels.
TEST_F(LobbyManagerTest, EveryPanelsLabelIsConvertedExactlyOnce) {
    engine::Node* lobby = ShowLobby(50000).node();
    // The samples include panels that are the root of their layout file and panels nested in a
    // container such as "Cashier", so both layout shapes are covered.
    const struct {
        const char* path;
        const char* unicode;
    } labels[] = {
        {"Panels/Cashier/panelDeposit/Window/Header/Title", "ငွေဖြည့်ရန်"},
        {"Panels/Cashier/panelWithdraw/Window/inputWindow/Note", "အနည်းဆုံး 10,000 ကျပ်"},
        {"Panels/panelFriend/Window/panelAddFriend/searchField/Placeholder", "ID သို့မဟုတ် အမည်"},
        {"Panels/panelPlayJackpot/Window/Suits/btnDifferentSuit/Label", "ပွင့်မတူ"},
        {"Panels/panelMail/mailOpenPanel/MailPanel/BtnAccept/Label", "လက်ခံမည်"},
        {"Panels/PrivateRooms/panelCreatePrivateRoom/Window/PasswordLabel", "လျှို့ဝှက်နံပါတ် (၆ လုံးမှ ၁၂ လုံး)"},
        {"Panels/panelEditProfile/PanelSelectAvatar/Frame/Header/Title", "ပုံရွေးပါ"},
    };
    for (const auto& l : labels) {
        engine::Node* n = lobby->Find(l.path);
        ASSERT_NE(n, nullptr) << l.path;
        const std::string once = text::Converter::Uni2ZG(l.unicode);
        // Guards the sample itself: if a second conversion left the text unchanged, a label
        // converted twice would look correct and the comparison below would prove nothing.
        ASSERT_NE(text::Converter::Uni2ZG(once), once) << l.unicode << ": converting twice must show";
        EXPECT_EQ(n->GetComponent<engine::Text>()->text(), once) << l.path;
    }
}

TEST_F(LobbyManagerTest, EachGameButtonLogsItsClickInTheWordsLogReadersKnow) {
    struct Case {
        const char* table;
        const char* line;
    } cases[] = {{"shan", "Clicked enter game."},
                 {"bugyi", "Clicked enter game."},
                 {"tiger_dragon", "Clicked enter Tiger and Dragon game."}};
    ShowLobby(16500);
    Answers();
    for (const Case& c : cases) {
        engine::log::Capture log;
        LobbyManager::Instance->EnterTable(c.table, 1);
        EXPECT_TRUE(log.Contains(c.line)) << c.table;
        EXPECT_FALSE(log.Contains(std::string("Clicked enter ") + c.table)) << c.table;
    }
}

}  // namespace
}  // namespace game
