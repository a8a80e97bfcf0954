// AppStartManager: the start-up checks. When the start scene first starts it asks the API six
// questions at once, each with its own completion, and waits for none of them: is there a newer
// build (the update popup, which cannot be closed), is the server in maintenance (a popup whose
// answers quit), and the four notice texts kept in GameData. It decides no screen: the cover
// stays until the socket connects.
//
//   The completions are public so tests can feed answers:
//   manager.OnVersionAnswer(response);
//   std::string notice = AppStartManager::JoinNotices({"a", "b"});   // "a b "
//
// It runs once per process: a main scene made again (the way back from the slot scene) does not
// ask again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"

namespace net::http {
struct Response;
}

namespace game {

class AppStartManager : public engine::Behaviour {
  public:
    static inline AppStartManager* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Sends the six requests in order (Start does, once per process).
    void SendRequests();

    void OnVersionAnswer(const net::http::Response& r);
    void OnServerModeAnswer(const net::http::Response& r);
    /// One of the notice answers, by the GameData member it fills. Static: notices are stored
    /// even when the scene went meanwhile.
    enum class Notice { All, Hall, Game, Popup };
    static void OnNoticeAnswer(Notice which, const net::http::Response& r);

    /// Every text followed by one space, in order ("" for none).
    static std::string JoinNotices(const std::vector<std::string>& texts);
    /// A whole decimal 32-bit number (surrounding blanks allowed), or none.
    static std::optional<int32_t> ParseBuildNumber(std::string_view text);
    /// Forgets that the checks ran (tests).
    static void ResetForTests() { ran_ = false; }

    int32_t buildNumber = 0;
    std::string BaseUrl;
    std::string updateUrl;

  private:
    static inline bool ran_ = false;
};

}  // namespace game
