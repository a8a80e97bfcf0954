#include "tables/tiger_dragon/tg_player.h"

#include "core/figures.h"
#include "tables/common/table_support.h"

#include <algorithm>
#include <charconv>

#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphics.h"
#include "tables/tiger_dragon/tg_game.h"
#include "text/converter.h"

namespace game::tiger_dragon {

namespace tw = engine::tween;
using engine::Vec2;

namespace {

bool SoundEffectOn() {
    engine::Preferences* prefs = Platform().preferences;
    return !(prefs && prefs->GetInt(prefs::kSoundEffect, 1) == 0);
}

}  // namespace

TGPlayer::TGPlayer() {
    SetWantsUpdate(false);
}
TGPlayer::~TGPlayer() = default;

void TGPlayer::Awake() {
    tmpPlayerName = Bind<engine::Text>("tmpPlayerName");
    tmpBetCoin = Bind<engine::Text>("tmpBetCoin");
    tmpPlayerCoin = Bind<engine::Text>("tmpPlayerCoin");
    imgProfile = Bind<engine::Image>("imgProfile");
    imgWin = BindNode("imgWin");
    imgLose = BindNode("imgLose");
    winLossText = Bind<engine::Text>("winLossText");
    chipPosition = BindNode("chipPosition");
    imgEmoji = BindNode("ImgEmoji");
    imgPreLeave = BindNode("ImgPreLeave");
    coinLabel_.Attach(tmpPlayerCoin);
    betLabel_.Attach(tmpBetCoin);
}

void TGPlayer::OnEnable() {
    InitRound();
}

void TGPlayer::InitRound() {
    for (engine::Node* n : {imgLose, imgWin, imgEmoji, imgPreLeave}) Show(n, false);
    if (winLossText) winLossText->node()->SetActive(false);
}

void TGPlayer::SetPlayerProfile(engine::SpritePtr sprite) {
    if (imgProfile) imgProfile->SetSprite(std::move(sprite));
}

void TGPlayer::SetPlayerName(const std::string& name) {
    playerName = name;
    if (tmpPlayerName) tmpPlayerName->SetText(text::Converter::Uni2ZG(name));
}

void TGPlayer::SetPlayerCoin(int64_t value) {
    const int64_t old = coinLabel_.value();
    coinDip_.Kill();
    figures_.coins = std::max<int64_t>(0, value);
    if (value < 0 && tmpPlayerCoin) {
        // The seat holds 0; its label counts to the figure it was given and, from the same
        // moment, from that figure back to 0, which is where it ends.
        coinLabel_.Hold(0);
        CountLabel(*tmpPlayerCoin, old, ClampFigure(value), kSeatCounter.seconds);
        coinDip_ = CountLabel(*tmpPlayerCoin, ClampFigure(value), 0, kSeatCounter.seconds);
        return;
    }
    coinLabel_.Set(ClampFigure(figures_.coins));
}

void TGPlayer::SetBetCoin(int64_t value) {
    figures_.bet = std::max<int64_t>(0, value);
    betLabel_.Set(ClampFigure(figures_.bet));
}

void TGPlayer::CreatePlayer(const Gamer& gamer) {
    InitRound();
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    PlayerUid = gamer.Uid;
    SetPlayerName(gamer.Name);
    IsInGame = gamer.IsInGame;
    IsBet = gamer.IsBet;
    IsBanker = gamer.IsBanker;
    if (gamer.IsBanker) {
        MakeBanker(gamer);
        return;
    }
    SetPlayerCoin(rules::ParseAmount(gamer.Coins));
    SetBetCoin(rules::ParseAmount(gamer.BetAmount));
}

void TGPlayer::MakeBanker(const Gamer& gamer) {
    IsBanker = true;
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    SetPlayerCoin(rules::ParseAmount(gamer.Coins));
    const int32_t pot = table ? table->BankerPotCoin : 0;
    figures_.bet = std::max(0, pot);
    betLabel_.SetImmediate(figures_.bet);
    engine::log::Info("Create banker and banker pot coins : " + std::to_string(pot));
}

void TGPlayer::OnBet(int64_t betAmount) {
    const rules::SeatFigures after = rules::AddBet(figures_, betAmount);
    SetBetCoin(after.bet);
    SetPlayerCoin(after.coins);
}

void TGPlayer::ShowWinLose(bool isWin, int32_t amount) {
    isWinner = isWin;
    if (amount == 0 && !isWin) return;
    if (winLossText) {
        winLossText->SetText((isWin ? "+" : "-") + std::to_string(amount));
        winLossText->SetColor(isWin ? kWinColor : kLossColor);
        winLossText->node()->SetActive(true);
    }
    engine::Node* stamp = isWin ? imgWin : imgLose;
    Show(isWin ? imgLose : imgWin, false);
    if (!stamp) return;
    stamp->SetActive(true);
    tw::Kill(stamp);
    stamp->transform.scale = Vec2{2, 2};
    tw::Scale(stamp, Vec2{1, 1}, 0.2f).SetEase(tw::Ease::OutExpo);
}

void TGPlayer::AddWinCoins(int64_t amount) {
    SetBetCoin(0);
    if (!isWinner) return;
    SetPlayerCoin(figures_.coins + amount);
    engine::log::Info("Winning Amount : " + std::to_string(amount));
}

void TGPlayer::TransferCoins() {
    if (isActiveAndEnabled()) StartRoutine(TransferAfterDelay());
}

engine::Routine TGPlayer::TransferAfterDelay() {
    co_await engine::Wait(kTransferDelay);
    const rules::SeatFigures after = rules::Transfer(figures_);
    SetPlayerCoin(after.coins);
    SetBetCoin(after.bet);
}

void TGPlayer::CloseWinLose() {
    Show(imgWin, false);
    Show(imgLose, false);
    if (winLossText) winLossText->node()->SetActive(false);
}

void TGPlayer::ShowEmoji(const std::string& emojiName) {
    if (!imgEmoji) return;
    if (auto* img = imgEmoji->GetComponent<engine::Image>()) img->SetSpritePath("Emojis/" + emojiName);
    imgEmoji->SetActive(true);
    tw::Kill(imgEmoji);
    imgEmoji->transform.scale = {0, 0};
    tw::Scale(imgEmoji, 1.f, 1.2f).SetEase(tw::Ease::OutBack);
    const bool on = SoundEffectOn();
    engine::log::Info(std::string("SoundEffect ON/Off ") + (on ? "1" : "0"));
    if (engine::AudioEngine* audio = Platform().audio) {
        if (!emojiSound_) emojiSound_ = std::make_unique<engine::AudioPlayer>(*audio);
        emojiSound_->SetClip(engine::Resources::Load<engine::AudioClip>("Emojis/Sound/" + emojiName));
        emojiSound_->SetVolume(on ? 1.f : 0.f);
        emojiSound_->Play();
    }
    if (emojiRoutine_) StopRoutine(emojiRoutine_);
    if (isActiveAndEnabled()) emojiRoutine_ = StartRoutine(HideEmojiAfter());
}

engine::Routine TGPlayer::HideEmojiAfter() {
    co_await engine::Wait(kEmojiSeconds);
    if (imgEmoji) imgEmoji->SetActive(false);
    if (emojiSound_) emojiSound_->Stop();
}

void TGPlayer::ShowPreLeave(bool isShow) {
    Show(imgPreLeave, isShow);
}

engine::AudioPlayer* TGPlayer::Sound() {
    if (!soundTried_) {
        soundTried_ = true;
        if (engine::AudioEngine* audio = Platform().audio) sound_ = std::make_unique<engine::AudioPlayer>(*audio);
    }
    return sound_.get();
}

void TGPlayer::PlaySound(SoundType type, float vol) {
    if (!SoundEffectOn()) return;
    lastSound = type;
    lastVolume = vol;
    ++soundsPlayed;
    engine::AudioPlayer* player = Sound();
    if (!player) return;
    player->SetVolume(vol);
    if (type == SoundType::BetState && GameResources::Instance) player->SetClip(GameResources::Instance->gameRes.sndMoveChip);
    player->Play();
}

}  // namespace game::tiger_dragon
