// GameResources: the one holder of the shared art (card faces and backs, avatars, table felts,
// chips, badges, stamps, emojis and the seat sounds), all made by code. Sounds are synthesised
// when it is created; each picture is drawn on its first use (a renderer's upload, a test's
// Pixels()), or read from the art cache when engine::paint::OpenArtCache was called and an
// earlier run drew it (engine/paint/art_cache.h).
// `gameRes` is the resource bundle the game's screens read; the other members are art the
// screens' layouts pick by path.
//
//   game::GameResources resources;          // at start-up: sounds now, pictures on first use
//   resources.RegisterWithEngine();          // engine::Resources now resolves the paths below
//   auto face = GameResources::Instance->gameRes.cardSprites[26];   // ace of hearts
//   auto data = engine::Resources::Load<std::shared_ptr<game::GameDataSO>>("GameData");
//   auto click = engine::Resources::Load<engine::AudioClip>("Sounds/sndBtnClick");
//
// Registered paths: "GameData" (the GameDataSO), "ProfilePic/<n>", "Emojis/<name>",
// "Emojis/Sound/<name>", and for layouts "Cards/<n>", "Cards/cardCover", "Cards/cardCoverSmall",
// "Cards/cardPack", "Tables/<n>", "Chips/<value>", "Badges/<name>", "Badges/imgRank<n>",
// "Stamps/<name>", "Badges/roundProgress", "Sounds/<name>". Pictures are engine::SpritePtr,
// sounds engine::AudioClip, "GameData" a std::shared_ptr<GameDataSO>.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/draw_list.h"

namespace game {

/// The resource bundle prepared with the art; screens only read it.
struct GameDataSO {
    std::string cardData;              ///< card data text; nothing reads it
    engine::SpritePtr cardCover;       ///< full-size card back (peek panel)
    engine::SpritePtr cardCoverSmall;  ///< small card back shown on seats
    engine::AudioClip sndDealCard;
    engine::AudioClip sndMoveChip;
    engine::AudioClip sndTawPi;
    engine::AudioClip sndSwelMal;
    engine::AudioClip sndBankerAuto;
    engine::AudioClip sndBankerCatch;
    engine::AudioClip sndBtnClick;
    std::vector<engine::SpritePtr> profileSprites;  ///< avatars, indexed by avatar number
    std::vector<engine::SpritePtr> cardSprites;     ///< 52 faces: clubs, diamonds, hearts, spades; ace..king
};

/// What a path resolves to.
using Resource = std::variant<std::shared_ptr<GameDataSO>, engine::SpritePtr, engine::AudioClip>;
using ResourceAdder = std::function<void(const std::string& path, const Resource& resource)>;

class GameResources {
  public:
    static GameResources* Instance;  ///< the holder itself; set when created, cleared when destroyed

    /// Synthesises the sounds and prepares every picture to be drawn on first use, then becomes
    /// `Instance`.
    GameResources();
    ~GameResources();
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;

  private:
    std::shared_ptr<GameDataSO> data_;  // shared with the registry, which may outlive this holder

  public:
    GameDataSO& gameRes;                        ///< the bundle the screens read
    std::vector<engine::SpritePtr> tables;      ///< felts by ante: 1000, 5000, 10000, 30000, 100000
    std::vector<engine::SpritePtr> cardCovers;  ///< the two backs, large then small; not read by the game
    std::vector<engine::SpritePtr> cardPacks;   ///< the card pack picture; not read by the game

    std::map<int, engine::SpritePtr> chips;                ///< by stake: 100 .. 10000
    std::map<std::string, engine::SpritePtr> badges;       ///< kBadges, "imgRank0".."imgRank13", "roundProgress"
    std::map<std::string, engine::SpritePtr> stamps;       ///< "imgWin", "imgLose", "imgCatch"
    std::map<std::string, engine::SpritePtr> emojis;       ///< by emoji name
    std::map<std::string, engine::AudioClip> emojiSounds;  ///< by emoji name

    double buildSeconds = 0;  ///< how long the constructor took

    /// Hands every resource to `add` with its path (see the list at the top).
    void RegisterAll(const ResourceAdder& add) const;
    /// Every path and its resource, for a registry that takes them in one go (and for tests).
    std::map<std::string, Resource> Registry() const;
    /// Registers every path with engine::Resources (the scene's registry).
    void RegisterWithEngine() const;
};

}  // namespace game
