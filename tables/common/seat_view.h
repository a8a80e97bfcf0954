// SeatView: what every table's seat view shows the same way: the player's name and avatar, his
// emojis (the picture pops in with its sound and goes after 3 s), the pre-leave mark, and the
// seat's sounds from the one list of kinds (SoundType) with the clip each kind sets. The seat of a
// banker table (Player) and of Tiger and Dragon (TGPlayer) derive from it and add their figures,
// cards and stamps.
//
//   seat->SetPlayerName(gamer.Name);               // shown in Zawgyi
//   seat->ShowEmoji("smile");                      // "Emojis/smile", "Emojis/Sound/smile"
//   seat->PlaySound(SoundType::ChipMoveSound, 0.4f);
//
// Layout: imgProfile, and the children "ImgEmoji" and "ImgPreLeave"; the name label is the
// derived seat's (its layouts name it differently).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "tables/common/round_state.h"

namespace engine {
class AudioPlayer;
class Image;
class Text;
}  // namespace engine

namespace game {

struct GameDataSO;

class SeatView : public engine::Behaviour {
  public:
    static constexpr float kEmojiSeconds = 3.f;
    /// A clip of the game's resources, or none: that kind replays the clip last set on the seat.
    using Clip = engine::AudioClip GameDataSO::*;
    static constexpr int kSoundKinds = int(SoundType::LoserState) + 1;

    SeatView();
    ~SeatView() override;

    void SetPlayerProfile(engine::SpritePtr sprite);
    const std::string& PlayerName() const { return playerName_; }
    void SetPlayerName(const std::string& name);
    void ShowEmoji(const std::string& name);
    void ShowPreLeave(bool show);
    virtual void PlaySound(SoundType type, float volume);

    engine::Image* imgProfile = nullptr;
    engine::Node* imgEmoji = nullptr;
    engine::Node* imgPreLeave = nullptr;

    /// The last sound asked for (played or not), its volume and how many were played, for the
    /// table's sequences to be checked by.
    SoundType lastSound = SoundType::DealSound;
    float lastVolume = 0;
    int soundsPlayed = 0;

  protected:
    /// Binds imgProfile, ImgEmoji and ImgPreLeave; `nameLabel` shows the name.
    void BindSeatView(engine::Text* nameLabel);
    /// The clip `type` sets at this table's seats.
    void SetClip(SoundType type, Clip clip) { clips_[std::size_t(type)] = clip; }
    /// The seat's sound player (none without audio) and whether "STR_SoundEffect" lets it play.
    engine::AudioPlayer* Sound();
    static bool SoundEffectOn();

  private:
    engine::Routine HideEmojiAfter();

    engine::Text* nameLabel_ = nullptr;
    std::string playerName_;
    std::array<Clip, kSoundKinds> clips_{};
    std::unique_ptr<engine::AudioPlayer> sound_;
    std::unique_ptr<engine::AudioPlayer> emojiSound_;
    bool soundTried_ = false;
    engine::RoutineHandle emojiRoutine_;
};

}  // namespace game
