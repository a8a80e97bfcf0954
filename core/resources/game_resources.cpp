/*
 * Builds the game's set of pictures and sounds and publishes it under string paths. The
 * constructor fills the bundle and the maps with sprites that carry a drawing function for later
 * and with clips whose samples are ready at once. RegisterAll then walks those members and passes
 * each with its path to a callback; Registry and RegisterWithEngine differ only in the callback
 * they supply. An object must therefore be constructed before anything can be looked up, and the
 * paths used for drawing and for registering have to agree.
 */
#include "core/resources/game_resources.h"

#include <chrono>
#include <string>
#include <variant>

#include "core/resources/art.h"
#include "core/resources/synth.h"
#include "engine/paint/art_cache.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"

namespace game {

// Null until a constructor reaches its last statement. It is a plain pointer and does not own the
// holder.
GameResources* GameResources::Instance = nullptr;

namespace {

// A picture drawn by `draw` on its first use (or read from the art cache), under its resource
// path. The art functions return shared sprites; the lazy one takes a copy of the pixels.
// `name` is the one the art function gives its picture (automation shows it); empty: the path.
template <class Draw>
engine::SpritePtr Lazy(std::string path, art::PictureSize size, std::string name, Draw draw) {
    // The size is stated before anything is drawn, so it must equal that of the picture `draw`
    // returns. `draw` may run long after this call, so the callers' lambdas capture their index or
    // name by value.
    return engine::paint::DrawnOnFirstUse(
        std::move(path), size.width, size.height,
        [draw = std::move(draw)] {
            engine::SpritePtr drawn = draw();
            // A null result from an art function becomes an empty sprite instead of being
            // dereferenced.
            return drawn ? engine::Sprite(*drawn) : engine::Sprite{};
        },
        std::move(name));
}

// A sound made by code, or read from the art cache that an earlier run filled; named as the art
// functions name it.
engine::AudioClip CachedSound(const std::string& path, const std::string& name) {
    // `path` is the cache key and `name` is what SoundSamples understands. They differ for seat
    // sounds ("Sounds/sndTawPi" and "sndTawPi") and are the same for emoji sounds.
    std::vector<float> samples = engine::paint::CachedSamples(path, [&] { return art::SoundSamples(name); });
    // An unknown name yields no samples, and the caller gets a default clip.
    if (samples.empty()) return {};
    return engine::AudioClip::FromSamples(samples, synth::kSampleRate, 1, name);
}

}  // namespace

// `gameRes` refers into the object `data_` owns. Members are initialised in the order the class
// declares them, so `data_` must stay declared before `gameRes`.
GameResources::GameResources() : data_(std::make_shared<GameDataSO>()), gameRes(*data_) {
    auto start = std::chrono::steady_clock::now();
    // Pictures are drawn when first shown: the first screen needs none of them, and a player sees
    // a fraction of them in a session. Sounds are made now (the players need their samples), or
    // read back from the art cache.
    constexpr art::PictureSize kFace{art::kCardWidth, art::kCardHeight};
    constexpr art::PictureSize kSmallBack{art::kSmallCardWidth, art::kSmallCardHeight};
    gameRes.cardSprites.reserve(52);
    for (int i = 0; i < 52; ++i) {
        // The path carries the number and the sprite's name the card: index 26 is "Cards/26" and
        // "hearts_A". The position in the vector is the face index, so the order of this loop
        // matters.
        gameRes.cardSprites.push_back(
            Lazy("Cards/" + std::to_string(i), kFace, art::CardFaceName(i), [i] { return art::CardFace(i); }));
    }
    gameRes.cardCover = Lazy("Cards/cardCover", kFace, "cardCover", [] { return art::CardBack(false); });
    gameRes.cardCoverSmall =
        Lazy("Cards/cardCoverSmall", kSmallBack, "cardCoverSmall", [] { return art::CardBack(true); });
    for (int i = 0; i < art::kAvatarCount; ++i) {
        gameRes.profileSprites.push_back(Lazy("ProfilePic/" + std::to_string(i), {art::kAvatarSize, art::kAvatarSize},
                                              "", [i] { return art::Avatar(i); }));
    }
    gameRes.sndDealCard = CachedSound("Sounds/sndDealCard", "sndDealCard");
    gameRes.sndMoveChip = CachedSound("Sounds/sndMoveChip", "sndMoveChip");
    gameRes.sndTawPi = CachedSound("Sounds/sndTawPi", "sndTawPi");
    gameRes.sndSwelMal = CachedSound("Sounds/sndSwelMal", "sndSwelMal");
    gameRes.sndBankerAuto = CachedSound("Sounds/sndBankerAuto", "sndBankerAuto");
    gameRes.sndBankerCatch = CachedSound("Sounds/sndBankerCatch", "sndBankerCatch");
    gameRes.sndBtnClick = CachedSound("Sounds/sndBtnClick", "sndBtnClick");
    // Nothing reads the card data text; it names the picture order for whoever looks.
    gameRes.cardData = "52 faces: clubs, diamonds, hearts, spades; each ace, 2..10, jack, queen, king";

    for (int tier = 0; tier < art::kTableCount; ++tier) {
        tables.push_back(Lazy("Tables/" + std::to_string(tier), {art::kFeltWidth, art::kFeltHeight}, "",
                              [tier] { return art::Felt(tier); }));
    }
    // These copy the pointers, so both lists share one picture for each back. They have to follow
    // the assignments of the two covers above, or they would hold nulls.
    cardCovers = {gameRes.cardCover, gameRes.cardCoverSmall};
    cardPacks = {Lazy("Cards/cardPack", art::kCardPackSize, "cardPack", [] { return art::CardPack(); })};
    for (int value : art::kChipValues) {
        chips[value] = Lazy("Chips/" + std::to_string(value), {art::kChipSize, art::kChipSize}, "",
                            [value] { return art::Chip(value); });
    }
    // Names and sizes are matched by position, so kBadges and kBadgeSizes must be kept in the same
    // order.
    for (size_t i = 0; i < art::kBadges.size(); ++i) {
        const std::string name(art::kBadges[i]);
        badges[name] = Lazy("Badges/" + name, art::kBadgeSizes[i], name, [name] { return art::Badge(name); });
    }
    for (int rank = 0; rank < int(art::kRankBadges.size()); ++rank) {
        // Rank badges share the map with the seat badges; the "imgRank" prefix, which no entry of
        // kBadges has, keeps the keys apart.
        const std::string name = "imgRank" + std::to_string(rank);
        badges[name] = Lazy("Badges/" + name, art::kRankBadgeSize, name, [rank] { return art::RankBadge(rank); });
    }
    badges["roundProgress"] = Lazy("Badges/roundProgress", {art::kRingSize, art::kRingSize}, "roundProgress",
                                   [] { return art::CountdownRing(); });
    for (std::string_view view : art::kStamps) {
        const std::string name(view);
        stamps[name] = Lazy("Stamps/" + name, art::kStampSize, name, [name] { return art::Stamp(name); });
    }
    for (std::string_view view : art::kEmojis) {
        const std::string name(view);
        emojis[name] =
            Lazy("Emojis/" + name, {art::kEmojiSize, art::kEmojiSize}, "", [name] { return art::Emoji(name); });
        emojiSounds[name] = CachedSound("Emojis/Sound/" + name, "Emojis/Sound/" + name);
    }

    // Covers making or reading the sounds and setting up the sprites, but not the drawing that
    // happens later. Adding 0.5 before the cut to int rounds to the nearest millisecond: 12.6
    // becomes 13.
    buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::log::Info("Game art prepared in " + std::to_string(int(buildSeconds * 1000 + 0.5)) + " ms");
    // Done last, so code that finds a non-null Instance gets a fully filled holder. A second
    // holder takes the place of the first.
    Instance = this;
}

GameResources::~GameResources() {
    // The test protects a newer holder: if B was created after A, destroying A leaves Instance
    // pointing at B.
    if (Instance == this) Instance = nullptr;
}

void GameResources::RegisterAll(const ResourceAdder& add) const {
    // Wrapping a shared pointer in a Resource adds an owner, so a receiver that keeps it also
    // keeps the bundle or picture alive after this holder is gone.
    add("GameData", data_);
    for (size_t i = 0; i < gameRes.profileSprites.size(); ++i)
        add("ProfilePic/" + std::to_string(i), gameRes.profileSprites[i]);
    for (const auto& [name, sprite] : emojis) add("Emojis/" + name, sprite);
    for (const auto& [name, clip] : emojiSounds) add("Emojis/Sound/" + name, clip);

    for (size_t i = 0; i < gameRes.cardSprites.size(); ++i) add("Cards/" + std::to_string(i), gameRes.cardSprites[i]);
    add("Cards/cardCover", gameRes.cardCover);
    add("Cards/cardCoverSmall", gameRes.cardCoverSmall);
    // The member is public and may have been emptied, and front() on an empty vector is undefined.
    if (!cardPacks.empty()) add("Cards/cardPack", cardPacks.front());
    for (size_t i = 0; i < tables.size(); ++i) add("Tables/" + std::to_string(i), tables[i]);
    for (const auto& [value, sprite] : chips) add("Chips/" + std::to_string(value), sprite);
    // This one loop also covers the rank badges and the countdown ring, since the constructor put
    // them in the same map.
    for (const auto& [name, sprite] : badges) add("Badges/" + name, sprite);
    for (const auto& [name, sprite] : stamps) add("Stamps/" + name, sprite);
    // Holds pointers so that building the table copies no clip. A new seat sound needs a row here
    // as well as a field in the bundle.
    const std::pair<const char*, const engine::AudioClip*> sounds[] = {
        {"sndDealCard", &gameRes.sndDealCard},     {"sndMoveChip", &gameRes.sndMoveChip},
        {"sndTawPi", &gameRes.sndTawPi},           {"sndSwelMal", &gameRes.sndSwelMal},
        {"sndBankerAuto", &gameRes.sndBankerAuto}, {"sndBankerCatch", &gameRes.sndBankerCatch},
        {"sndBtnClick", &gameRes.sndBtnClick},
    };
    for (const auto& [name, clip] : sounds) add(std::string("Sounds/") + name, *clip);
}

std::map<std::string, Resource> GameResources::Registry() const {
    std::map<std::string, Resource> all;
    // Both references are good only during the callback, so the map stores copies. A repeated path
    // would replace the earlier entry.
    RegisterAll([&](const std::string& path, const Resource& r) { all[path] = r; });
    return all;
}

void GameResources::RegisterWithEngine() const {
    RegisterAll([](const std::string& path, const Resource& r) {
        // Unwraps the variant, so the engine receives the concrete type, such as a SpritePtr or an
        // AudioClip, and not a Resource. The callers of Load name that same concrete type.
        std::visit([&](const auto& value) { engine::Resources::Register(path, value); }, r);
    });
}

}  // namespace game
