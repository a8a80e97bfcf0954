// Every HTTP endpoint the client calls, in one table. Callers never spell a path themselves:
//
//   std::string url = api::Url(api::kFriendSearch, {userId, searchText});
//   // <API base>/velmo_friend_search/<userId>/<searchText>, each segment percent-encoded,
//   // so a "/" typed in a search stays inside its segment (%2F)
//
// API paths follow GameData::ServerUrl(); room-service paths follow GameData::RoomServiceUrl().
// Bodies: Json bodies are records written with every member present (JsonParser::Write); Form
// bodies are URL-encoded fields named in `formFields`. Nothing is retried, no call sets a
// time-out of its own, and no call sends credentials beyond the user id.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace game::api {

enum class Base { Api, RoomService };
enum class Method { Get, Post };
enum class BodyKind { None, Json, Form };
/// Callback style (completion handler) or routine style (awaited inside a timed routine).
enum class CallStyle { Callback, Routine };

struct Endpoint {
    std::string_view path;
    Base base = Base::Api;
    Method method = Method::Get;
    BodyKind body = BodyKind::None;
    CallStyle style = CallStyle::Callback;
    int segments = 0;                  ///< path segments appended after the path (GET arguments)
    std::string_view formFields = {};  ///< Form bodies: the field names, comma-separated
};

/// "Content-Type" of JSON bodies in each call style.
inline constexpr std::string_view kJsonContentTypeCallback = "application/json; charset=UTF-8";
inline constexpr std::string_view kJsonContentTypeRoutine = "application/json";

using enum Base;
using enum Method;
using enum BodyKind;
using enum CallStyle;

// Start-up (answers {"message": ...}).
inline constexpr Endpoint kGetApkVersion{"/velmo_get_apk_version"};
inline constexpr Endpoint kGetServerMode{"/velmo_get_server_mode"};
inline constexpr Endpoint kGetNoti{"/velmo_get_noti"};
inline constexpr Endpoint kGetRollingHall{"/velmo_get_rolling_hall"};
inline constexpr Endpoint kGetRollingGame{"/velmo_get_rolling_game"};
inline constexpr Endpoint kGetPopupHall{"/velmo_get_popup_hall"};
// Account.
inline constexpr Endpoint kDoRegister{"/velmo_do_register", Api, Post, Json};               ///< RegisterRequest
inline constexpr Endpoint kDoChangePassword{"/velmo_do_change_password", Api, Post, Json};  ///< ChangePasswordRequest
inline constexpr Endpoint kEditRegister{"/velmo_edit_register", Api, Post, Json};           ///< avatar change
// Friends.
inline constexpr Endpoint kFriendsList{"/velmo_friends_list", Api, Get, None, Callback, 1};  ///< user id
inline constexpr Endpoint kFriendRequestList{"/velmo_friend_request_list", Api, Get, None, Callback, 1};
inline constexpr Endpoint kPresentList{"/velmo_present_list", Api, Get, None, Callback, 1};
inline constexpr Endpoint kFriendSearch{"/velmo_friend_search", Api, Get, None, Callback, 2};  ///< user id, text
inline constexpr Endpoint kFriendRequest{"/velmo_friend_request", Api, Post, Form, Callback, 0, "user_id,friend_id"};
inline constexpr Endpoint kFriendAccept{
    "/velmo_friend_accept", Api, Post, Form, Callback, 0, "user_id,friend_request_id,status"};
inline constexpr Endpoint kFriendPresent{"/velmo_friend_present", Api, Post, Form, Callback, 0,
                                         "user_id,friend_id,coin"};
// Mail.
inline constexpr Endpoint kMail{"/velmo_mail", Api, Get, None, Callback, 1};
inline constexpr Endpoint kAccept{"/velmo_accept", Api, Post, Form, Callback, 0, "user_id,mail_id"};
// Cashier.
inline constexpr Endpoint kGetTransaction{"/velmo_get_transaction", Api, Get, None, Callback, 2};  ///< user id, type
inline constexpr Endpoint kDoTransaction{"/velmo_do_transaction", Api, Post, Json};                ///< CashRequest
// Jackpot (routine style).
inline constexpr Endpoint kGetUserJackpot{"/velmo_get_user_jackpot", Api, Get, None, Routine, 1};
inline constexpr Endpoint kPlayJackpot{"/velmo_play_jackpot", Api, Post, Json, Routine};
// Private rooms (room service).
inline constexpr Endpoint kPrivateRooms{"/api/private_rooms", RoomService, Get};
inline constexpr Endpoint kAddRoom{"/add_room", RoomService, Post, Json, Routine};
inline constexpr Endpoint kEnterPrivateRoom{"/enter_private_room", RoomService, Post, Json, Routine};

/// Every endpoint, in the order above.
inline constexpr const Endpoint* kAll[] = {
    &kGetApkVersion,     &kGetServerMode, &kGetNoti,          &kGetRollingHall, &kGetRollingGame,
    &kGetPopupHall,      &kDoRegister,    &kDoChangePassword, &kEditRegister,   &kFriendsList,
    &kFriendRequestList, &kPresentList,   &kFriendSearch,     &kFriendRequest,  &kFriendAccept,
    &kFriendPresent,     &kMail,          &kAccept,           &kGetTransaction, &kDoTransaction,
    &kGetUserJackpot,    &kPlayJackpot,   &kPrivateRooms,     &kAddRoom,        &kEnterPrivateRoom,
};

/// `text` percent-encoded as one path segment: RFC 3986 unreserved characters kept, every other
/// byte (a "/" included) as %XX.
std::string EncodePathSegment(std::string_view text);

/// The full URL of `endpoint`: its base, its path, then "/" + each segment encoded. A segment
/// count other than the endpoint's logs an error naming the path and returns "".
std::string Url(const Endpoint& endpoint, std::initializer_list<std::string_view> segments = {});

}  // namespace game::api
