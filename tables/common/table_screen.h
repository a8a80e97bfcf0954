// TableScreen: what every card table screen does the same way around its own round: entering the
// screen (subscriptions, the jackpot request, the entry routine that builds the table from the
// room and says "ready"), the local player's identity, the "notify" router, the shared services
// (jackpot, emojis, leaving, notices, pause), the seat lookups, the start of a "look" answer, a
// newcomer's seat and the test keys. The banker tables (BankerTable) and Tiger and Dragon (TGGame)
// derive from it with their seat view and their round's data.
//
//   class TGGame : public TableScreen<TGPlayer, RoundState> { ... };
//   void TGGame::OnEnable() { EnterScreen(); ... }         // the table's own steps after it
//   void BuildTable() override { InitGame(); }             // run by the entry routine
//
// Header-only: each table instantiates it with its own seat type, which provides Uid(),
// PlayerCoin() and Figures() besides what SeatView gives. Where the round holds the seats' state
// (a banker table: Round::Seat(slot)) the screen changes the round and the seat (Slot(),
// DrawSeat, DrawBanker, DrawCleared, DrawCoins, DrawBet) only draws it; otherwise the seat holds
// its own (CreatePlayer, MakeBanker, OnAppFocus, SetInGame, SetPlayerCoin, SetBetCoin).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/json_parser.h"
#include "core/notify_router.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "core/rpc_requests.h"
#include "core/socket_manager.h"
#include "core/table_records.h"
#include "effects/scroll_info.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "core/figures.h"
#include "tables/common/rules.h"
#include "tables/common/table_services.h"

namespace game {

/// What a table screen says and waits differently.
struct ScreenSpec {
    enum class NotifyAllLog { Info, Error, Silent };
    /// How a "notify-all" push is logged (a table may keep it subscribed but silent).
    NotifyAllLog notifyAll = NotifyAllLog::Info;
    /// The entry routine builds the table after the first frame's end rather than at the next.
    bool buildAtEndOfFrame = false;
    const char* readyLogPrefix = "";        ///< on the "ready" command's log line
    const char* lookLogPrefix = "Look : ";  ///< on the log line of the "look" a resume asks for
    const char* entryLookLogPrefix = "";    ///< the same for the "look" the entry asks for
};

template <class Seat, class Round>
class TableScreen : public engine::Behaviour, protected TableHost {
  public:
    explicit TableScreen(ScreenSpec spec) : screen_(spec) {}

    void OnDisable() override { socket_.OffAll(); }
    void Update() override { HandleKeys(); }
    void OnApplicationPause(bool paused) override { services_.OnApplicationPause(paused, screen_.lookLogPrefix); }

    /// Every "notify" payload of the table goes here.
    void OnNotify(std::string_view payload, const net::json::DomValue& parsed = {}) {
        router_.Dispatch(payload, parsed);
    }

    void OnClickEmoji() { services_.OnClickEmoji(); }
    int32_t JackpotCoin() const { return services_.JackpotCoin(); }
    /// Jackpot, emojis, other players leaving, notices, pause and resume.
    TableServices& services() { return services_; }

    /// The round as data: phase and countdowns (and, at a banker table, every seat's state).
    const Round& round() const { return round_; }
    Round& round() { return round_; }

    /// The round's player with `uid` (logged when there is none).
    Seat* GetPlayerByUid(std::string_view uid) {
        for (Seat* p : curPlayers)
            if (p->Uid() == uid) return p;
        engine::log::Warning("Player " + std::string(uid) + "  is Null : Sequence contains no matching element");
        return nullptr;
    }
    /// The other seat showing `uid`, in the round or not.
    Seat* GetPlayerFromAllPlayer(std::string_view uid) {
        for (Seat* p : players)
            if (p && p->Uid() == uid) return p;
        return nullptr;
    }
    engine::SpritePtr GetProfileSprite(int id) {
        if (!GameResources::Instance) return nullptr;
        const auto& list = GameResources::Instance->gameRes.profileSprites;
        return id >= 0 && id < int(list.size()) ? list[std::size_t(id)] : nullptr;
    }

    Seat* myPlayer = nullptr;
    std::vector<Seat*> players;     ///< the other seats, in screen order
    std::vector<Seat*> curPlayers;  ///< the round's seats
    std::string Uid;
    int64_t Pin = 0;

    // Scene references every table has (bound by BindScreen; any may be missing).
    engine::Text* txtCountDown = nullptr;
    engine::Text* tmpInfo = nullptr;
    engine::Text* tmpJackPot = nullptr;
    engine::Button* btnGameMenu = nullptr;
    engine::Button* btnEmoji = nullptr;
    engine::Node* emojiPanel = nullptr;
    engine::Node* pleaseWaitPanel = nullptr;
    ScrollInfo* rollingText = nullptr;  ///< the rolling notice

  protected:
    /// Binds the pieces above from their paths under the table's canvas and hands the services
    /// theirs.
    struct ScreenPaths {
        std::string countDown, info, jackpot, menuButton, emojiButton, emojiPanel, pleaseWait, rollingText;
    };
    void BindScreen(const ScreenPaths& at) {
        txtCountDown = Bind<engine::Text>(at.countDown);
        tmpInfo = Bind<engine::Text>(at.info);
        tmpJackPot = Bind<engine::Text>(at.jackpot);
        btnGameMenu = Bind<engine::Button>(at.menuButton);
        btnEmoji = Bind<engine::Button>(at.emojiButton);
        emojiPanel = BindNode(at.emojiPanel);
        pleaseWaitPanel = BindNode(at.pleaseWait);
        rollingText = Bind<ScrollInfo>(at.rollingText);
        services_.AttachJackpotLabel(tmpJackPot);
        services_.emojiPanel = emojiPanel;
        services_.pleaseWaitPanel = pleaseWaitPanel;
        services_.rollingText = rollingText;
    }

    /// Entering the screen: the cover and pop-ups go, the table picture, the subscriptions, the
    /// jackpot asked for, and the entry routine started.
    void EnterScreen() {
        engine::log::Info("Game OnEnable.");
        GetGameShell().ShowCover(false);
        GetGameShell().ClosePopUp();
        ApplyTableDecoration();
        socket_.On(events::kNotify,
                   [this](const SocketArgs& a) { OnNotify(a.empty() ? "" : a[0], a.ParsedPayload()); });
        socket_.On(events::kNotifyAll, [mode = screen_.notifyAll](const SocketArgs& a) {
            if (mode == ScreenSpec::NotifyAllLog::Info) engine::log::Info("Notify-All " + (a.empty() ? "" : a[0]));
            if (mode == ScreenSpec::NotifyAllLog::Error)
                engine::log::Error("Notify-All " + JsonParser::ForLog(a.empty() ? "" : a[0]));
        });
        services_.Subscribe(socket_);
        services_.UnlockEmojis();
        services_.SetJackpotCoin(0);
        SocketManagerInstance::Send(rpc::JackpotCoin(rpc::Identity::FromGameData()), "Get Jackpot : ");
        StartRoutine(EntryRoutine());
    }

    /// The table picture for the room, when the screen is entered.
    virtual void ApplyTableDecoration() {}
    /// The entry routine's step after the first frame: the table built from the room.
    virtual void BuildTable() = 0;
    /// The keyboard's menu key.
    virtual void ToggleMenu() {}

    /// The local player as the login (or, without one, the stored player) names him.
    void ReadIdentity() {
        if (GameData::LoginResult && GameData::LoginResult->Ret && GameData::LoginResult->Ret->Token) {
            Pin = GameData::LoginResult->Ret->Token->Pin;
            Uid = GameData::LoginResult->Ret->Token->Uid;
        } else {
            Uid = GameData::PlayerUid.value_or("");
            Pin = GameData::PlayerPin;
        }
    }

    /// The start of building the table: the round at its beginning and not built yet, the jackpot
    /// as the lobby knew it, nobody seated, no pop-up.
    void BeginBuild() {
        round_.currentGameState = GameState::InitGame;
        round_.IsGameSetupFinish = false;
        round_.isOnAppFocus = false;
        services_.SetJackpotCoin(GameData::CurJackPotCoin);
        curPlayers.clear();
        for (Seat* p : players)
            if (p) p->node()->SetActive(false);
        GetGameShell().ClosePopUp();
    }

    /// Building the table from the room the lobby stored: the local seat named (and made the
    /// banker's) from the room's gamers, and the round as the room's count of players has it: three
    /// or more, running (its "look" is asked for); two, starting, unless a login again finds it
    /// running; one, the local player alone with his coins. Without a room the table stays empty.
    void EnterRoom() {
        if (!GameData::RoomLookData) {
            engine::log::Warning("Game : no room to build the table from.");
            round_.IsGameSetupFinish = true;
            return;
        }
        const RoomLookArgs& room = GameData::RoomLookData->Args;
        const Gamer* mine = nullptr;
        for (const Gamer& g : room.Gamers)
            if (g.Uid == Uid) mine = &g;
        if (myPlayer && mine) {
            myPlayer->SetPlayerName(mine->Name);
            myPlayer->SetPlayerProfile(GetProfileSprite(ParseFigure(mine->Avatar)));
            if (GameData::IsBanker) {
                engine::log::Info("My Player is Banker.");
                SeatBet(myPlayer, rules::ParseAmount(mine->Coins));
                SeatBanker(myPlayer, *mine);
            }
        }
        if (room.GamersCount >= 3) {
            GameStartInternal start = GameStartInternal::FromLook(room);
            round_.BankerPotCoin = room.Pot;
            round_.IsGameSetupFinish = false;
            SocketManagerInstance::Send(rpc::Look(rpc::Identity::FromGameData()), screen_.entryLookLogPrefix);
            OnGameStart(start);
        } else if (room.GamersCount == 2) {
            engine::log::Info("Game Start. The players in room is > 1.");
            if (GameData::IsReLogin) {
                GameStartInternal start = GameStartInternal::FromLook(room);
                round_.BankerPotCoin = room.Pot;
                OnGameStart(start);
            } else if (myPlayer && mine) {
                // Until the round's "gamestart" the room data is the only figure: never a blank 0,
                // which a leave before that start would also write back to the lobby.
                SeatCoins(myPlayer, rules::ParseAmount(mine->Coins));
            }
        } else {
            engine::log::Info("Game doesn't start because player is only one.");
            if (myPlayer && !room.Gamers.empty()) {
                SeatCoins(myPlayer, rules::ParseAmount(room.Gamers.front().Coins));
                SeatBet(myPlayer, 0);
            }
        }
        round_.IsGameSetupFinish = true;
    }
    /// The round's players seated from a start (a "gamestart" push or the room's view).
    virtual void OnGameStart(const GameStartInternal& start) = 0;

    /// The start of every "look" answer: the room kept for the lobby and the panels, pushes held
    /// back no longer, emojis unlocked, and the other seats emptied for the room's players.
    void BeginLook(const RoomLook& look, std::string_view text) {
        engine::log::Info("On Look In Game : " + JsonParser::ForLog(text));
        engine::log::Info("Look Result " + JsonParser::ForLog(text));
        GameData::RoomLookData = look;
        round_.IsGameSetupFinish = false;
        round_.isOnAppFocus = false;
        services_.UnlockEmojis();
        if (pleaseWaitPanel) pleaseWaitPanel->SetActive(false);
        for (Seat* p : players)
            if (p) p->node()->SetActive(false);
    }

    /// "enter": the newcomer takes the first free other seat.
    void SeatNewcomer(const Gamer& gamer) {
        if (gamer.Uid.empty()) return;
        for (Seat* p : players) {
            if (!p || p->node()->activeSelf()) continue;
            p->node()->SetActive(true);
            SeatGamer(p, gamer);
            return;
        }
        engine::log::Warning("No free seat view for " + gamer.Uid);
    }

    // --- A seat's state changed by the screen ---
    /// Whether the round holds the seats' state (a banker table).
    static constexpr bool kRoundHoldsSeats = requires(Round& r) { r.Seat(0); };
    void SeatCoins(Seat* p, int64_t value) {
        if constexpr (kRoundHoldsSeats) {
            round_.Seat(p->Slot()).SetCoins(value);
            p->DrawCoins();
        } else {
            p->SetPlayerCoin(value);
        }
    }
    void SeatBet(Seat* p, int64_t value) {
        if constexpr (kRoundHoldsSeats) {
            round_.Seat(p->Slot()).SetBet(value);
            p->DrawBet(false);
        } else {
            p->SetBetCoin(value);
        }
    }
    void SeatBanker(Seat* p, const Gamer& gamer) {
        if constexpr (kRoundHoldsSeats) {
            round_.Seat(p->Slot()).MakeBanker(gamer, round_.BankerPotCoin);
            p->DrawBanker(gamer);
        } else {
            p->MakeBanker(gamer);
        }
    }
    /// A player seated afresh at `p`, his hand as the screen knew it gone.
    void SeatGamer(Seat* p, const Gamer& gamer) {
        if constexpr (kRoundHoldsSeats) {
            auto& seat = round_.Seat(p->Slot());
            seat.ClearCards();
            seat.allCards.clear();
            p->DrawCleared();
            seat.Sit(gamer, round_.BankerPotCoin);
            p->DrawSeat(gamer);
        } else {
            p->OnAppFocus();
            p->CreatePlayer(gamer);
        }
    }
    /// The test key's "out of the game".
    void SeatOut(Seat* p) {
        if constexpr (kRoundHoldsSeats)
            round_.Seat(p->Slot()).IsInGame = false;
        else
            p->SetInGame(false);
    }

    void StartRollingNotice(const std::string& text) {
        if (rollingText) rollingText->ShowText(text);
    }

    // What the services ask of the table.
    rpc::Identity Me() const override { return {Uid, Pin}; }
    int32_t MyCoins() const override { return myPlayer ? myPlayer->PlayerCoin() : GameData::PlayerCoin; }
    void ShowSeatEmoji(std::string_view uid, const std::string& emoji) override {
        if (Seat* p = GetPlayerByUid(uid)) p->ShowEmoji(emoji);
    }
    void ShowSeatPreLeave(std::string_view uid, bool shown) override {
        if (Seat* p = GetPlayerByUid(uid)) p->ShowPreLeave(shown);
    }
    bool RemoveSeat(std::string_view uid) override {
        Seat* p = GetPlayerFromAllPlayer(uid);
        if (!p) return false;
        std::erase(curPlayers, p);
        p->node()->SetActive(false);
        return true;
    }
    void BeginResync() override {
        round_.isOnAppFocus = true;
        round_.IsGameSetupFinish = false;
    }

    NotifyRouter router_;
    SocketSubscriptions socket_;
    TableServices services_{*this, *this};
    Round round_;

  private:
    engine::Routine EntryRoutine() {
        engine::log::Info("Game : Start");
        if (engine::Screen* screen = Platform().screen) {
            screen->SetSleepTimeout(engine::SleepTimeout::NeverSleep);
            screen->SetRunInBackground(false);
        }
        StartRollingNotice(GameData::NotiGame.value_or(""));
        if (screen_.buildAtEndOfFrame)
            co_await engine::EndOfFrame();
        else
            co_await engine::NextFrame();
        BuildTable();
        SocketManagerInstance::Send(rpc::Ready(Me()), screen_.readyLogPrefix);
    }

    /// The test keys: "O" the menu, "A" takes the local player out of the game, "F" and "B" give
    /// every shown seat 1,000 coins more or less.
    void HandleKeys() {
        engine::Keyboard* kb = Platform().keyboard;
        if (!kb) return;
        engine::Keyboard& keys = *kb;
        if (keys.WasPressed("O")) ToggleMenu();
        if (keys.WasPressed("A") && myPlayer) SeatOut(myPlayer);
        const bool more = keys.WasPressed("F"), less = keys.WasPressed("B");
        if (!more && !less) return;
        std::vector<Seat*> seats{myPlayer};
        seats.insert(seats.end(), players.begin(), players.end());
        for (Seat* p : seats) {
            if (!p || !p->node()->activeInHierarchy()) continue;
            if (more) SeatCoins(p, p->Figures().coins + 1000);
            if (less) SeatCoins(p, p->Figures().coins - 1000);
        }
    }

    ScreenSpec screen_;
};

}  // namespace game
