// The round phases of the Shan table (shared with the BuGyi table) and the seat sound kinds.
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

/// What a seat plays. The kinds without a clip of their own replay the clip last set on the seat.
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
};

}  // namespace game
