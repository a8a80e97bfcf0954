/*
 * Runs the start-up checks: one round of requests asks for the latest build, the server's mode and
 * four notices, and each answer is handled on its own, in whatever order it comes. The version and
 * mode answers may open a popup through PanelPopup, while the notices are joined into one text
 * each and stored in GameData. An answer that did not finish or cannot be parsed changes no notice
 * and opens no popup.
 */
#include "shell/app_start_manager.h"

#include <charconv>

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "settings/build_settings.h"
#include "shell/panel_popup.h"
#include "shell/shell_host.h"

namespace game {

namespace {
/// "message" of an answer as a list of texts.
struct NoticeAnswer {
    std::vector<std::string> message;
    static constexpr auto JsonFields() { return std::tuple{F("message", &NoticeAnswer::message)}; }
};

// Maps a notice to the static GameData slot that holds its text. OnNoticeAnswer dereferences the
// result unchecked, so a new Notice value needs its own case here.
std::optional<std::string>* NoticeTarget(AppStartManager::Notice which) {
    switch (which) {
        case AppStartManager::Notice::All:
            return &GameData::NotiAll;
        case AppStartManager::Notice::Hall:
            return &GameData::NotiHall;
        case AppStartManager::Notice::Game:
            return &GameData::NotiGame;
        case AppStartManager::Notice::Popup:
            return &GameData::NotiPopup;
    }
    return nullptr;
}
}  // namespace

void AppStartManager::Awake() {
    Instance = this;
    // A positive build number from the shell wins; zero or less falls back to the built-in
    // constant.
    buildNumber = Shell().buildNumber > 0 ? Shell().buildNumber : settings::kBuildNumber;
    BaseUrl = GameData::serverProductionUrl;
}

void AppStartManager::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a manager that has since taken
    // Instance in its own Awake keeps it.
    if (Instance == this) Instance = nullptr;
}

void AppStartManager::Start() {
    // A repeated Start would send all six requests again.
    if (ran_) return;
    ran_ = true;
    SendRequests();
}

void AppStartManager::SendRequests() {
    engine::log::Info("Request Sent: Checking for update...");
    // Completions hold the manager weakly: the scene may be gone when an answer comes.
    engine::Weak<AppStartManager> self(this);
    api::ApiClient::Get(api::kGetApkVersion, {}, [self](const net::http::Response& r) {
        if (auto* m = self.Get()) m->OnVersionAnswer(r);
    });
    api::ApiClient::Get(api::kGetServerMode, {}, [self](const net::http::Response& r) {
        if (auto* m = self.Get()) m->OnServerModeAnswer(r);
    });
    const std::pair<const api::Endpoint*, Notice> notices[] = {
        {&api::kGetNoti, Notice::All},
        {&api::kGetRollingHall, Notice::Hall},
        {&api::kGetRollingGame, Notice::Game},
        {&api::kGetPopupHall, Notice::Popup},
    };
    for (const auto& [endpoint, which] : notices) {
        // Captures only the notice's kind, not the manager: the text goes to static data, so it is
        // stored even when the manager is gone.
        api::ApiClient::Get(*endpoint, {}, [which = which](const net::http::Response& r) {
            AppStartManager::OnNoticeAnswer(which, r);
        });
    }
}

// Accepts a whole int32 with blanks around it: " +42\r\n" gives 42, while "42a", an empty text and
// "3000000000", which overflows, give nullopt.
std::optional<int32_t> AppStartManager::ParseBuildNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the text's end rejects trailing characters, which from_chars alone would
    // leave unread without an error.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void AppStartManager::OnVersionAnswer(const net::http::Response& r) {
    const std::string state = net::http::RequestStateName(r.state);
    engine::log::Info("Request Completed. State: " + state);
    if (r.state != net::http::RequestState::Finished) {
        engine::log::Error("Request Failed: " + state);
        return;
    }
    engine::log::Info("Response Received: " + JsonParser::ForLog(r.body));
    auto answer = net::json::JsonValue::ParseObject(r.body);
    if (!answer) {
        engine::log::Error("Failed to parse JSON response.");
        return;
    }
    GetAppVersionResult version;
    if (!net::json::Read(answer->Get("message").ToJson(), version)) {
        engine::log::Error("Failed to parse GetAppVersionResult.");
        return;
    }
    // Stored before the build number is checked, so updateUrl is set even when that number is
    // invalid or no update is needed.
    updateUrl = version.file_url;
    auto server = ParseBuildNumber(version.build_number);
    if (!server) {
        engine::log::Error("Invalid build number from server.");
        return;
    }
    engine::log::Info("Server build number: " + std::to_string(*server));
    engine::log::Info("Current build number: " + std::to_string(buildNumber));
    // Equal builds count as current: 120 against 120 stops here, 119 against 120 goes on to the
    // popup.
    if (buildNumber >= *server) {
        engine::log::Info("No update needed.");
        return;
    }
    engine::log::Info("Update Available!");
    if (!PanelPopup::Instance) {
        engine::log::Error("PanelPopup Instance is NULL.");
        return;
    }
    // The callback owns a copy of the address and looks the application up when called, so it does
    // not depend on this manager or the answer still existing.
    PanelPopup::Instance->ShowUpdate("Update available", [url = version.file_url] {
        if (engine::Application* app = Shell().application) app->OpenUrl(url);
    });
}

void AppStartManager::OnServerModeAnswer(const net::http::Response& r) {
    if (r.state != net::http::RequestState::Finished) return;
    auto answer = net::json::JsonValue::ParseObject(r.body);
    if (!answer) return;
    GetServerStatusResult mode;
    if (!net::json::Read(answer->Get("message").ToJson(), mode)) return;
    // The status is compared as text, so only exactly "true" opens the popup.
    if (mode.status != "true") return;
    if (!PanelPopup::Instance) return;
    // The chosen button is ignored: either answer requests the quit.
    PanelPopup::Instance->ShowPopUpYesNo(mode.description, [](bool) {
        if (engine::Application* app = Shell().application) app->RequestQuit();
    });
}

void AppStartManager::OnNoticeAnswer(Notice which, const net::http::Response& r) {
    if (r.state != net::http::RequestState::Finished) return;
    // Only the popup notice also needs success; the others parse any finished answer.
    if (which == Notice::Popup && !r.success) return;
    std::optional<NoticeAnswer> answer;
    // Both branches read the same shape, but this one has an error text to log. On failure either
    // returns before the slot is written, so an earlier notice stays.
    if (which == Notice::All) {
        NoticeAnswer parsed;
        net::json::ReadStatus status = net::json::Read(r.body, parsed);
        if (!status) {
            engine::log::Error("Unable to parse json string. " + status.error);
            return;
        }
        answer = std::move(parsed);
    } else {
        answer = JsonParser::ParseObject<NoticeAnswer>(r.body);
        if (!answer) return;
    }
    *NoticeTarget(which) = JoinNotices(answer->message);
}

// Puts a space after each text, the last included: "a" and "b" give "a b ". An empty list gives an
// empty string, so the slot then holds a value, not nullopt.
std::string AppStartManager::JoinNotices(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) {
        out += t;
        out += ' ';
    }
    return out;
}

}  // namespace game
