#include "core/resources/game_resources.h"

#include <chrono>
#include <string>
#include <variant>

#include "core/resources/art.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"

namespace game {

GameResources* GameResources::Instance = nullptr;

GameResources::GameResources() : data_(std::make_shared<GameDataSO>()), gameRes(*data_) {
    auto start = std::chrono::steady_clock::now();

    gameRes.cardSprites.reserve(52);
    for (int i = 0; i < 52; ++i) gameRes.cardSprites.push_back(art::CardFace(i));
    gameRes.cardCover = art::CardBack(false);
    gameRes.cardCoverSmall = art::CardBack(true);
    for (int i = 0; i < art::kAvatarCount; ++i) gameRes.profileSprites.push_back(art::Avatar(i));
    gameRes.sndDealCard = art::SeatSound("sndDealCard");
    gameRes.sndMoveChip = art::SeatSound("sndMoveChip");
    gameRes.sndTawPi = art::SeatSound("sndTawPi");
    gameRes.sndSwelMal = art::SeatSound("sndSwelMal");
    gameRes.sndBankerAuto = art::SeatSound("sndBankerAuto");
    gameRes.sndBankerCatch = art::SeatSound("sndBankerCatch");
    gameRes.sndBtnClick = art::SeatSound("sndBtnClick");
    // Nothing reads the card data text; it names the picture order for whoever looks.
    gameRes.cardData = "52 faces: clubs, diamonds, hearts, spades; each ace, 2..10, jack, queen, king";

    tables = art::Felts();
    cardCovers = {gameRes.cardCover, gameRes.cardCoverSmall};
    cardPacks = {art::CardPack()};
    for (int value : art::kChipValues) chips[value] = art::Chip(value);
    for (std::string_view name : art::kBadges) badges[std::string(name)] = art::Badge(name);
    for (int rank = 0; rank < int(art::kRankBadges.size()); ++rank)
        badges["imgRank" + std::to_string(rank)] = art::RankBadge(rank);
    badges["roundProgress"] = art::CountdownRing();
    for (std::string_view name : art::kStamps) stamps[std::string(name)] = art::Stamp(name);
    for (std::string_view name : art::kEmojis) {
        emojis[std::string(name)] = art::Emoji(name);
        emojiSounds[std::string(name)] = art::EmojiSound(name);
    }

    buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::log::Info("Game art drawn in " + std::to_string(int(buildSeconds * 1000 + 0.5)) + " ms");
    Instance = this;
}

GameResources::~GameResources() {
    if (Instance == this) Instance = nullptr;
}

void GameResources::RegisterAll(const ResourceAdder& add) const {
    add("GameData", data_);
    for (size_t i = 0; i < gameRes.profileSprites.size(); ++i)
        add("ProfilePic/" + std::to_string(i), gameRes.profileSprites[i]);
    for (const auto& [name, sprite] : emojis) add("Emojis/" + name, sprite);
    for (const auto& [name, clip] : emojiSounds) add("Emojis/Sound/" + name, clip);

    for (size_t i = 0; i < gameRes.cardSprites.size(); ++i) add("Cards/" + std::to_string(i), gameRes.cardSprites[i]);
    add("Cards/cardCover", gameRes.cardCover);
    add("Cards/cardCoverSmall", gameRes.cardCoverSmall);
    if (!cardPacks.empty()) add("Cards/cardPack", cardPacks.front());
    for (size_t i = 0; i < tables.size(); ++i) add("Tables/" + std::to_string(i), tables[i]);
    for (const auto& [value, sprite] : chips) add("Chips/" + std::to_string(value), sprite);
    for (const auto& [name, sprite] : badges) add("Badges/" + name, sprite);
    for (const auto& [name, sprite] : stamps) add("Stamps/" + name, sprite);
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
    RegisterAll([&](const std::string& path, const Resource& r) { all[path] = r; });
    return all;
}

void GameResources::RegisterWithEngine() const {
    RegisterAll([](const std::string& path, const Resource& r) {
        std::visit([&](const auto& value) { engine::Resources::Register(path, value); }, r);
    });
}

}  // namespace game
