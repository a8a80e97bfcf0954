/*
 * Draws the parts common to a seat and plays its sounds through two separate players, so stopping
 * an emoji's sound leaves the seat's other sounds running. BindSeatView has to run first: until
 * then the pointers are null and the drawing calls skip what is missing. Both sound paths read the
 * player's setting anew on each call, so a change takes effect at the next sound.
 */
#include "tables/common/seat_view.h"

#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "text/converter.h"

namespace game {

namespace tw = engine::tween;

SeatView::SeatView() = default;
SeatView::~SeatView() = default;

void SeatView::BindSeatView(engine::Text* nameLabel) {
    nameLabel_ = nameLabel;
    imgProfile = Bind<engine::Image>("imgProfile");
    imgEmoji = BindNode("ImgEmoji");
    imgPreLeave = BindNode("ImgPreLeave");
}

void SeatView::SetPlayerProfile(engine::SpritePtr sprite) {
    if (imgProfile) imgProfile->SetSprite(std::move(sprite));
}

// Keeps the name as given for PlayerName(); only the label gets the converted text.
void SeatView::SetPlayerName(const std::string& name) {
    playerName_ = name;
    if (nameLabel_) nameLabel_->SetText(text::Converter::Uni2ZG(name));
}

bool SeatView::SoundEffectOn() {
    engine::Preferences* prefs = Platform().preferences;
    // Sound is on without a preferences store or a stored value; only a stored 0 turns it off.
    return !(prefs && prefs->GetInt(prefs::kSoundEffect, 1) == 0);
}

void SeatView::ShowEmoji(const std::string& name) {
    if (!imgEmoji) return;
    if (auto* img = imgEmoji->GetComponent<engine::Image>()) img->SetSpritePath("Emojis/" + name);
    imgEmoji->SetActive(true);
    // An earlier pop-in still running would go on driving the scale reset below.
    tw::Kill(imgEmoji);
    imgEmoji->transform.scale = {0, 0};
    tw::Scale(imgEmoji, 1.f, 1.2f).SetEase(tw::Ease::OutBack);
    bool on = SoundEffectOn();
    engine::log::Info(std::string("SoundEffect ON/Off ") + (on ? "True" : "False"));
    if (engine::AudioEngine* audio = Platform().audio) {
        if (!emojiSound_) emojiSound_ = std::make_unique<engine::AudioPlayer>(*audio);
        emojiSound_->SetClip(engine::Resources::Load<engine::AudioClip>("Emojis/Sound/" + name));
        emojiSound_->SetVolume(on ? 1.f : 0.f);
        emojiSound_->Play();
    }
    // Restarts the countdown: with emojis at 0 s and 2 s, the second hides at 5 s, not 3 s.
    if (emojiRoutine_) StopRoutine(emojiRoutine_);
    if (isActiveAndEnabled()) emojiRoutine_ = StartRoutine(HideEmojiAfter());
}

engine::Routine SeatView::HideEmojiAfter() {
    co_await engine::Wait(kEmojiSeconds);
    if (imgEmoji) imgEmoji->SetActive(false);
    if (emojiSound_) emojiSound_->Stop();
}

void SeatView::ShowPreLeave(bool show) {
    if (imgPreLeave) imgPreLeave->SetActive(show);
}

engine::AudioPlayer* SeatView::Sound() {
    // Tried once: a null result is kept too.
    if (!soundTried_) {
        soundTried_ = true;
        if (engine::AudioEngine* audio = Platform().audio) sound_ = std::make_unique<engine::AudioPlayer>(*audio);
    }
    return sound_.get();
}

void SeatView::PlaySound(SoundType type, float volume) {
    if (!SoundEffectOn()) return;
    // Recorded before the player is looked up, so a request counts even without audio, but not
    // with the setting off.
    lastSound = type;
    lastVolume = volume;
    ++soundsPlayed;
    engine::AudioPlayer* player = Sound();
    if (!player) return;
    player->SetVolume(volume);
    const std::size_t kind = std::size_t(type);
    if (kind < clips_.size() && clips_[kind] && GameResources::Instance)
        player->SetClip(GameResources::Instance->gameRes.*clips_[kind]);
    player->Play();
}

}  // namespace game
