// The state of one round at a banker table (Shan, BuGyi) that owns no widgets: the phase, the
// phase countdowns as the server reported them, and the flags that make the first push of a phase
// act once. A banker table's BankerRound (banker_round.h) is this with the seats' state; the table
// controller changes it as pushes arrive, the seat views and the tests read it. Building the table
// and each round start reset parts of it (the controller says which, where it does it).
#pragma once

#include <cstdint>

namespace game {

/// The 13 round phases, stored as a 32-bit integer by the controllers.
enum class GameState : int32_t {
    InitGame = 0,
    InitRound = 1,
    Ready = 2,
    Bet = 3,
    DealCards = 4,
    LookCards = 5,
    DealThirdCards = 6,
    LookThirdCards = 7,
    BankerCatch = 8,
    BankerDealThirdCard = 9,
    BankerLookThirdCard = 10,
    Result = 11,
    GameOver = 12,
};

struct RoundState {
    GameState currentGameState = GameState::InitGame;
    int64_t BankerPotCoin = 0;   ///< the banker's pot as last reported ("pot"), in 64 bits like every figure
    bool IsGameSetupFinish = false;  ///< countdowns are ignored until the table is built
    /// Length of the current phase's countdown, from its first push.
    float betCountDown = -1, lookCountDown = -1, catchCountDown = -1, pushCountDown = 0;
    /// The seconds of the latest countdown push of the phase.
    float betCountDownGlobal = -1, lookCountDownGlobal = -1, catchCountDownGlobal = -1;
    /// Each makes the first countdown push of its phase act once.
    bool isBetCountDown = false, isLookCountDown = false, isCatchCountDown = false, isPushCountDown = false,
         isBankerDrawCountDown = false;
    bool isDealCard = false, isDealThirdCard = false;  ///< the deal sequences started this round
    /// From the return from the background until the "look" answer: card and result pushes wait.
    bool isOnAppFocus = false;
    /// Card laps dealt: 0 before dealing, one more per lap.
    int32_t dealRoundCount = 0;
};

/// What a seat plays, at every table. The kinds without a clip of their own replay the clip last
/// set on the seat (a Tiger and Dragon seat sets the chip clip for BetState).
enum class SoundType : int32_t {
    DealSound = 0,
    ChipMoveSound = 1,
    CatchSound = 2,
    TawPi = 3,
    SwelMal = 4,
    BankerCatch = 5,
    AutoSound = 6,
    Factor2XSound = 7,
    Factor3XSound = 8,
    Factor5XSound = 9,
    // Moments of the BuGyi and Tiger and Dragon rounds; they too replay the last clip.
    BetState = 10,
    ChangeBankerState = 11,
    RematchState = 12,
    WinnerState = 13,
    LoserState = 14,
};

}  // namespace game
