/*
 * Defines the storage behind the static members and the routine that puts them back. Start values
 * therefore stand twice, in the definitions and in ResetToLaunchValues, and a member added or
 * changed has to be handled in both. The URLs take the same constants in either place. The state
 * is shared by the whole process, so a reset affects every reader.
 */
#include "core/game_data.h"

#include "settings/build_settings.h"

namespace game {

namespace {
// The game's own local development endpoint; nothing opens it (the socket channel takes the
// production one), it is kept because the store declares it.
constexpr const char* kSocketLocalUrl = "http://localhost:7000/socket.io/";
}  // namespace

std::string GameData::socketLocalUrl = kSocketLocalUrl;
std::string GameData::socketStagingUrl = settings::kSocketUrl;
std::string GameData::socketProductionUrl = settings::kSocketUrl;
std::string GameData::serverStagingUrl = settings::kApiUrl;
std::string GameData::serverProductionUrl = settings::kApiUrl;
bool GameData::IsLogin = false;
// The one flag that starts true, so clearing all flags alike would not restore the launch state.
bool GameData::IsFirstTimeLogin = true;
std::optional<std::string> GameData::PlayerUid;
std::optional<std::string> GameData::PlayerPassword;
std::optional<std::string> GameData::PlayerName;
bool GameData::ExitFromSlot = false;
int32_t GameData::PlayerCoin = 0;
int32_t GameData::AvatarId = 0;
int64_t GameData::PlayerPin = 0;
int32_t GameData::CurPlayerLevel = 0;
std::optional<std::string> GameData::NotiAll;
std::optional<std::string> GameData::NotiHall;
std::optional<std::string> GameData::NotiPopup;
std::optional<std::string> GameData::NotiGame;
int32_t GameData::CurJackPotCoin = 0;
std::optional<game::LoginResult> GameData::LoginResult;
std::optional<game::Options> GameData::RoomOptions;
int32_t GameData::MySeatId = 0;
bool GameData::IsBanker = false;
std::optional<std::string> GameData::BankerUid;
std::optional<game::GameStart> GameData::GameStartData;
std::optional<game::GameStartInternal> GameData::GameStartInternal;
std::optional<game::CommonResult> GameData::CommonResult;
std::optional<game::RoomLook> GameData::RoomLookData;
Player* GameData::MyPlayer = nullptr;
bool GameData::IsReLogin = false;
bool GameData::IsReconnect = false;
std::optional<std::string> GameData::PreviousSceneName;
bool GameData::IsChangeRoom = false;
bool GameData::IsLogOut = false;

std::string GameData::roomServiceUrl = settings::kRoomUrl;

// The URLs are writable too, so they are restored along with the session values. A caller still
// holding the reference from ServerUrl() sees the restored text, whereas RoomServiceUrl() gave out
// a copy.
void GameData::ResetToLaunchValues() {
    socketLocalUrl = kSocketLocalUrl;
    socketStagingUrl = settings::kSocketUrl;
    socketProductionUrl = settings::kSocketUrl;
    serverStagingUrl = settings::kApiUrl;
    serverProductionUrl = settings::kApiUrl;
    roomServiceUrl = settings::kRoomUrl;
    IsLogin = false;
    IsFirstTimeLogin = true;
    // Uses reset() rather than an empty text, since an optional holding "" still tests true.
    PlayerUid.reset();
    PlayerPassword.reset();
    PlayerName.reset();
    ExitFromSlot = false;
    PlayerCoin = 0;
    AvatarId = 0;
    PlayerPin = 0;
    CurPlayerLevel = 0;
    NotiAll.reset();
    NotiHall.reset();
    NotiPopup.reset();
    NotiGame.reset();
    CurJackPotCoin = 0;
    // Resetting a record destroys it, so pointers or references into these records must not be
    // used afterwards.
    LoginResult.reset();
    RoomOptions.reset();
    MySeatId = 0;
    IsBanker = false;
    BankerUid.reset();
    GameStartData.reset();
    GameStartInternal.reset();
    CommonResult.reset();
    RoomLookData.reset();
    MyPlayer = nullptr;
    IsReLogin = false;
    IsReconnect = false;
    PreviousSceneName.reset();
    IsChangeRoom = false;
    IsLogOut = false;
}

}  // namespace game
