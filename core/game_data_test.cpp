/*
 * Exercises the process-wide store: the reset, the shape of the endpoint texts, the difference
 * between an empty and an absent text, and the preference keys. Because the members are static,
 * values written by one test stay for the next. The tests that look at members therefore call
 * ResetToLaunchValues before checking and do not depend on their order.
 */
#include "core/game_data.h"

#include <gtest/gtest.h>

#include "settings/build_settings.h"

namespace game {
namespace {

TEST(GameDataTest, EveryMemberStartsAtItsLaunchValue) {
    // Dirties an optional text, the flag that starts true, a number and a record, so that their
    // checks below cannot pass merely because nothing had touched them.
    GameData::PlayerUid = "someone";
    GameData::IsFirstTimeLogin = false;
    GameData::PlayerPin = 7;
    GameData::RoomLookData = RoomLook{};
    GameData::ResetToLaunchValues();

    EXPECT_EQ(GameData::socketLocalUrl, "http://localhost:7000/socket.io/");
    EXPECT_EQ(GameData::socketStagingUrl, settings::kSocketUrl);
    EXPECT_EQ(GameData::socketProductionUrl, settings::kSocketUrl);
    EXPECT_EQ(GameData::serverStagingUrl, settings::kApiUrl);
    EXPECT_EQ(GameData::serverProductionUrl, settings::kApiUrl);
    EXPECT_EQ(GameData::ServerUrl(), GameData::serverProductionUrl);
    EXPECT_FALSE(GameData::IsLogin);
    EXPECT_TRUE(GameData::IsFirstTimeLogin);
    EXPECT_FALSE(GameData::PlayerUid.has_value());
    EXPECT_FALSE(GameData::PlayerPassword.has_value());
    EXPECT_FALSE(GameData::PlayerName.has_value());
    EXPECT_FALSE(GameData::ExitFromSlot);
    EXPECT_EQ(GameData::PlayerCoin, 0);
    EXPECT_EQ(GameData::AvatarId, 0);
    EXPECT_EQ(GameData::PlayerPin, 0);
    EXPECT_EQ(GameData::CurPlayerLevel, 0);
    // Each optional counts as true when it holds a value, whatever that value is, so one leftover
    // fails the whole expression.
    EXPECT_FALSE(GameData::NotiAll || GameData::NotiHall || GameData::NotiPopup || GameData::NotiGame);
    EXPECT_EQ(GameData::CurJackPotCoin, 0);
    EXPECT_FALSE(GameData::LoginResult || GameData::RoomOptions || GameData::GameStartData ||
                 GameData::GameStartInternal || GameData::CommonResult || GameData::RoomLookData);
    EXPECT_EQ(GameData::MySeatId, 0);
    EXPECT_FALSE(GameData::IsBanker);
    EXPECT_FALSE(GameData::BankerUid.has_value());
    EXPECT_EQ(GameData::MyPlayer, nullptr);
    EXPECT_FALSE(GameData::IsReLogin || GameData::IsReconnect || GameData::IsChangeRoom || GameData::IsLogOut);
    EXPECT_FALSE(GameData::PreviousSceneName.has_value());
}

TEST(GameDataTest, TheSocketAndApiUrlsAreHttpsWithTheirPaths) {
    GameData::ResetToLaunchValues();
    EXPECT_TRUE(GameData::socketProductionUrl.starts_with("https://"));
    EXPECT_TRUE(GameData::socketProductionUrl.ends_with("/socket.io/"));
    EXPECT_TRUE(GameData::ServerUrl().starts_with("https://"));
    // No slash at the end: callers append paths that begin with one, such as "/velmo_get_noti".
    EXPECT_TRUE(GameData::ServerUrl().ends_with("/api/app/v1"));
    EXPECT_TRUE(GameData::RoomServiceUrl().starts_with("https://"));
    EXPECT_TRUE(GameData::RoomServiceUrl().ends_with(":6000"));
}

TEST(GameDataTest, EmptyUserIdAfterLogoutStillCountsAsPresent) {
    GameData::ResetToLaunchValues();
    GameData::PlayerUid = "";  // what logout leaves
    EXPECT_TRUE(GameData::PlayerUid.has_value());
}

TEST(GameDataTest, PreferenceKeysAreTheGamesOwn) {
    // Compares characters, not pointers. A changed key would leave values saved under the old one
    // unread.
    EXPECT_STREQ(prefs::kMusic, "STR_MUSIC");
    EXPECT_STREQ(prefs::kSoundEffect, "STR_SoundEffect");
    EXPECT_STREQ(prefs::kUserId, "UserId");
}

}  // namespace
}  // namespace game
