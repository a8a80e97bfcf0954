// GameData: the process-wide store of everything that outlives one screen. Static members only,
// never instantiated, no locking: every reader and writer runs on the main thread. Nothing here
// is saved; each launch starts from the values below (`ResetToLaunchValues` restores them, for
// tests). A text that is "none" at launch is an empty optional: the empty text counts as present.
//
//   GameData::PlayerUid = token.Uid;
//   if (GameData::PlayerUid && GameData::PlayerPassword) { ... automatic sign-in ... }
//   std::string url = GameData::ServerUrl() + "/velmo_get_noti";
//
// The preference keys that do survive a restart are in `prefs` below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/account_records.h"
#include "core/table_records.h"

namespace game {

class Player;  // the Shan seat view; declared for MyPlayer, which nothing uses

class GameData {
  public:
    GameData() = delete;

    // Members in the game's declaration order.
    static std::string socketLocalUrl;       ///< plain-http local development endpoint (port 7000)
    static std::string socketStagingUrl;     ///< the socket endpoint (build setting)
    static std::string socketProductionUrl;  ///< the one the socket channel opens
    static std::string serverStagingUrl;     ///< the API base URL (build setting)
    static std::string serverProductionUrl;  ///< what ServerUrl() returns
    static bool IsLogin;
    static bool IsFirstTimeLogin;  ///< true at launch; the lobby clears it on first show
    static std::optional<std::string> PlayerUid;
    static std::optional<std::string> PlayerPassword;  ///< never logged
    static std::optional<std::string> PlayerName;
    static bool ExitFromSlot;
    static int32_t PlayerCoin;
    static int32_t AvatarId;
    static int64_t PlayerPin;  ///< never logged unmasked
    static int32_t CurPlayerLevel;
    static std::optional<std::string> NotiAll;
    static std::optional<std::string> NotiHall;
    static std::optional<std::string> NotiPopup;
    static std::optional<std::string> NotiGame;
    static int32_t CurJackPotCoin;
    static std::optional<game::LoginResult> LoginResult;
    static std::optional<game::Options> RoomOptions;
    static int32_t MySeatId;
    static bool IsBanker;
    static std::optional<std::string> BankerUid;
    static std::optional<game::GameStart> GameStartData;
    static std::optional<game::GameStartInternal> GameStartInternal;
    static std::optional<game::CommonResult> CommonResult;
    static std::optional<game::RoomLook> RoomLookData;
    static Player* MyPlayer;  ///< not owned; nothing sets it
    static bool IsReLogin;
    static bool IsReconnect;
    static std::optional<std::string> PreviousSceneName;
    static bool IsChangeRoom;
    static bool IsLogOut;

    /// The API base URL (the same text as serverProductionUrl).
    static const std::string& ServerUrl() { return serverProductionUrl; }
    /// The room service base URL (the API's host, port 6000); a build setting that development
    /// runs override.
    static std::string roomServiceUrl;
    static std::string RoomServiceUrl() { return roomServiceUrl; }

    /// Puts every member back to its launch value.
    static void ResetToLaunchValues();
};

/// Keys of the key-value preferences store. Each value is written at once when set.
namespace prefs {
inline constexpr const char* kMusic = "STR_MUSIC";              ///< integer 0/1: background music on
inline constexpr const char* kSoundEffect = "STR_SoundEffect";  ///< integer 0/1: seat sounds on
inline constexpr const char* kUserId = "UserId";                ///< text: last user id, lower-cased
}  // namespace prefs

}  // namespace game
