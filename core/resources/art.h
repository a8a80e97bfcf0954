// The game's pictures and sounds, drawn and synthesised by code (the repository holds no binary
// art). GameResources calls these once at start-up; each returns a fresh picture or clip, so a
// tool or test can draw one piece alone.
//
//   engine::SpritePtr ace = art::CardFace(26);                 // ace of hearts
//   engine::SpritePtr chip = art::Chip(5000);
//   engine::AudioClip deal = art::SeatSound("sndDealCard");
//
// Sections: names and sizes; cards; lobby and seat pictures; sounds.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/draw_list.h"

namespace game::art {

// --- names and sizes ----------------------------------------------------------------------------

/// Suits in picture order ("suit_text" values): a face's index is suit * 13 + rank - 1.
inline constexpr std::array<std::string_view, 4> kSuits{"clubs", "diamonds", "hearts", "spades"};
inline constexpr int kCardWidth = 180, kCardHeight = 252;           ///< faces and the large back
inline constexpr int kSmallCardWidth = 80, kSmallCardHeight = 112;  ///< the small back on seats
inline constexpr int kAvatarCount = 12;
inline constexpr int kAvatarSize = 128;
/// Felt pictures in `tables` order: the antes 1000, 5000, 10000, 30000 and 100000.
inline constexpr int kTableCount = 5;
inline constexpr int kFeltWidth = 360, kFeltHeight = 640;  ///< a portrait table, scaled up to the screen
inline constexpr std::array<int, 6> kChipValues{100, 500, 1000, 2000, 5000, 10000};
/// Seat badges and the peek panel's badges, named as the screens name their images.
inline constexpr std::array<std::string_view, 10> kBadges{
    "imgBanker", "imgAuto", "imgCheck", "imgx2", "imgx3", "imgx5", "imgx8", "imgEyeIcon", "imgStar", "ImgPreLeave"};
/// The win, lose and caught stamps.
inline constexpr std::array<std::string_view, 3> kStamps{"imgWin", "imgLose", "imgCatch"};
/// BuGyi hand ranks 0..13 as the verdict badges name them (`imgRank<n>` on a seat).
inline constexpr std::array<std::string_view, 14> kRankBadges{"NotBuu", "Rank1", "Rank2", "Rank3", "Rank4",
                                                              "Rank5",  "Rank6", "Rank7", "Rank8", "Rank9",
                                                              "Bugyi",  "Kalar", "Bomb",  "Bulay"};
/// Sizes of the pictures below, known before they are drawn (GameResources makes each on first
/// use, so a layout can fit a picture that was never drawn).
struct PictureSize {
    int width, height;
};
inline constexpr int kChipSize = 96;
inline constexpr int kEmojiSize = 96;
inline constexpr int kRingSize = 120;
inline constexpr PictureSize kStampSize{180, 84};
inline constexpr PictureSize kRankBadgeSize{150, 44};
inline constexpr int kPackLayers = 4, kPackStep = 2;  ///< the card pack: small backs, each this far down-right
inline constexpr int kPackOffset = kPackLayers * kPackStep;
inline constexpr PictureSize kCardPackSize{kSmallCardWidth + kPackOffset, kSmallCardHeight + kPackOffset};
/// The size of Badge(name) for each of kBadges, in the same order.
inline constexpr std::array<PictureSize, 10> kBadgeSizes{
    {{120, 40}, {96, 40}, {56, 56}, {64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 40}, {72, 72}, {56, 56}}};
/// Emoji names: the picture "Emojis/<name>" and the sound "Emojis/Sound/<name>".
inline constexpr std::array<std::string_view, 8> kEmojis{"smile", "laugh", "wink",  "love",
                                                         "cool",  "cry",   "angry", "shock"};
/// The seat sounds of `GameDataSO`.
inline constexpr std::array<std::string_view, 7> kSeatSounds{
    "sndDealCard", "sndMoveChip", "sndTawPi", "sndSwelMal", "sndBankerAuto", "sndBankerCatch", "sndBtnClick"};

// --- cards --------------------------------------------------------------------------------------

/// Face `index` 0..51 (clubs, diamonds, hearts, spades; each ace to king). Null outside that range.
engine::SpritePtr CardFace(int index);
/// The name CardFace(index) gives its picture ("hearts_A"); empty outside 0..51.
std::string CardFaceName(int index);
/// The card back: the large one (peek panel) or the small one (seats).
engine::SpritePtr CardBack(bool small);
/// The card pack on the table: a few small backs stacked.
engine::SpritePtr CardPack();

// --- lobby and seat pictures --------------------------------------------------------------------

engine::SpritePtr Avatar(int index);             ///< 0..kAvatarCount-1, each a different face and colour
engine::SpritePtr Felt(int tier);                ///< 0..kTableCount-1: green, blue, red, purple, gold
std::vector<engine::SpritePtr> Felts();          ///< all of them, sharing the work they have in common
engine::SpritePtr Chip(int value);               ///< one of kChipValues; another value draws a plain chip
engine::SpritePtr Badge(std::string_view name);  ///< one of kBadges; null otherwise
engine::SpritePtr Stamp(std::string_view name);  ///< one of kStamps; null otherwise
engine::SpritePtr RankBadge(int rank);           ///< 0..13; null otherwise
engine::SpritePtr Emoji(std::string_view name);  ///< one of kEmojis; null otherwise
engine::SpritePtr CountdownRing();               ///< the seat's radial fill ring

// --- sounds -------------------------------------------------------------------------------------

/// The samples (mono, synth::kSampleRate) of one of kSeatSounds or "Emojis/Sound/<emoji>";
/// empty for any other name.
std::vector<float> SoundSamples(std::string_view name);
/// The same wrapped as a clip named `name`; an invalid clip for an unknown name.
engine::AudioClip SeatSound(std::string_view name);
engine::AudioClip EmojiSound(std::string_view emoji);  ///< the clip of "Emojis/Sound/<emoji>"

}  // namespace game::art
