#include "lobby/panel_support.h"

#include <cstdio>

#include "engine/platform/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/graphics.h"
#include "lobby/cashier_panel.h"
#include "lobby/friends_panel.h"
#include "lobby/jackpot_panel.h"
#include "lobby/mail_panel.h"
#include "lobby/private_room_panel.h"
#include "lobby/profile_picker.h"
#include "text/converter.h"

namespace game {

namespace {

// Used until the hosting screen installs its own: a panel shown without a lobby (a tool, a layout
// check) logs what it would have shown instead of crashing.
class LoggingHost final : public PanelHost {
  public:
    void ShowPopUpWithOk(const std::string& msg, std::function<void()> onOk) override {
        // `onOk` may be empty, and calling an empty std::function throws, hence the test before
        // the call.
        engine::log::Info("Popup (no host): " + msg);
        if (onOk) onOk();
    }
    void ShowLoading(const std::string& msg) override {
        engine::log::Info("Loading (no host): " + (msg.empty() ? std::string(kDefaultLoadingText) : msg));
    }
    void HideLoading() override {}
    void ClosePopUp() override {}
    void SetFriendNoti(bool) override {}
    void SetMailNoti(bool) override {}
    void OnClickRefreshCoin() override {}
    void ShowHeaderAvatar(int32_t) override {}
    int32_t SameSuitPrice() override { return 0; }
    int32_t DiffSuitPrice() override { return 0; }
    void EnterPrivateRoom(const std::string& roomType, int32_t roomId) override {
        engine::log::Warning("Private room " + std::to_string(roomId) + " (" + roomType +
                             ") granted, but no lobby is installed to enter it.");
    }
    // There is no balance to wait for here, so `go` runs at once; if it were dropped, a request
    // started inside it would never be sent.
    void WhenBalanceKnown(std::function<void()> go) override { go(); }
    PanelScreen CurrentScreen() override { return PanelScreen::Lobby; }
};

// Null selects the fallback in Host(). The pointer is borrowed, so whoever installed a host must
// set null, or another host, before destroying it.
PanelHost* gHost = nullptr;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil), so that
// reading UTC does not depend on the process's time zone (timegm is not everywhere).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Rounds down for negative years as well: January of year 0 becomes y = -1, which gives era -1
    // and year 399 of that era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

// Reads exactly `count` ASCII digits, with no sign or space. `out` is written only on success.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

void SetPanelHost(PanelHost* host) {
    gHost = host;
}

PanelHost& Host() {
    static LoggingHost fallback;
    return gHost ? *gHost : fallback;
}

void RegisterLobbyPanels() {
    // The flag turns repeated calls into no-ops, as when a test fixture calls this in each set-up.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFriendBehaviours();
    RegisterMailBehaviours();
    RegisterCashierBehaviours();
    RegisterProfileBehaviours();
    RegisterJackpotBehaviours();
    RegisterPrivateRoomBehaviours();
}

std::optional<std::time_t> ParseUtcDateTime(std::string_view s) {
    int year, month, day, hour, minute, second;
    // The order matters: the size test comes before the direct indexing, and the short circuit
    // means the numbers are read only after all of them have been set.
    if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != ' ') || !Digits(s, 11, 2, hour) || s[13] != ':' ||
        !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second))
        return std::nullopt;
    // Digits admits no sign, so hour, minute and second need no lower bound. Second 60 is let
    // through for a leap second and counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t pos = 19;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        // A dot needs at least one digit after it, so "09:01:34.Z" is refused. The fraction itself
        // is dropped, as the result holds whole seconds.
        if (pos == start) return std::nullopt;
    }
    int64_t offsetSeconds = 0;
    // Text that ends here has no zone and keeps offset 0, which means UTC. Otherwise the suffix
    // must reach exactly to the end, so "Zjunk" is refused.
    if (pos < s.size()) {
        if (s[pos] == 'Z' && pos + 1 == s.size()) {
            ++pos;
        } else if ((s[pos] == '+' || s[pos] == '-') && pos + 6 == s.size() && s[pos + 3] == ':') {
            int oh, om;
            if (!Digits(s, pos + 1, 2, oh) || !Digits(s, pos + 4, 2, om)) return std::nullopt;
            // An offset east of UTC is positive and is subtracted below: +06:30 is 23400 seconds,
            // so 15:31:34+06:30 becomes 09:01:34 UTC.
            offsetSeconds = (int64_t(oh) * 3600 + int64_t(om) * 60) * (s[pos] == '+' ? 1 : -1);
            pos += 6;
        } else {
            return std::nullopt;
        }
    }
    int64_t t = DaysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + int64_t(hour) * 3600 +
                int64_t(minute) * 60 + second - offsetSeconds;
    return std::time_t(t);
}

std::string FormatLocalDateTime(std::time_t utc, DateStyle style) {
    std::tm local{};
    localtime_r(&utc, &local);
    char buf[64];
    if (style == DateStyle::Full24) {
        std::snprintf(buf, sizeof buf, "%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        // Hours 0 and 12 both show as 12, and 13 shows as 01.
        int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
        std::snprintf(buf, sizeof buf, "%d-%d-%d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      hour12, local.tm_min);
    }
    return buf;
}

std::string LocalDateText(std::string_view serviceText, DateStyle style) {
    auto utc = ParseUtcDateTime(serviceText);
    return utc ? FormatLocalDateTime(*utc, style) : std::string(serviceText);
}

std::string Zg(std::string_view text) {
    return text::Converter::Uni2ZG(text);
}

namespace {
// Marks a text node whose layout label has been converted. It carries no data; a copy of a
// converted tree (Instantiate) copies the mark with the converted text.
class ConvertedLabel final : public engine::Component {};
}  // namespace

void ConvertLayoutLabels(engine::Node& root) {
    for (engine::Text* t : root.GetComponentsInChildren<engine::Text>(true)) {
        // The mark is looked up on the text's node. Texts in other fonts are passed over without
        // being marked.
        if (t->font != "zawgyi" || t->node()->GetComponent<ConvertedLabel>()) continue;
        // Empty labels are marked too: code fills them later with text it has converted itself.
        if (!t->text().empty()) t->SetText(text::Converter::Uni2ZG(t->text()));
        t->node()->AddComponent<ConvertedLabel>();
    }
}

engine::Node* InstantiateLobbyLayout(std::string_view name, engine::Node* parent) {
    engine::Node* root = engine::InstantiateLayout(name, parent);
    if (root) ConvertLayoutLabels(*root);
    return root;
}

void ClearRows(engine::Node* content) {
    if (!content) return;
    for (const auto& child : content->children()) engine::Destroy(child.get());
}

engine::Node* FindDescendant(engine::Node* root, std::string_view name) {
    // A node being destroyed is skipped with its whole subtree, so a search does not return a
    // widget that is on its way out.
    if (!root || root->IsDestroying()) return nullptr;
    if (root->name() == name) return root;
    for (const auto& child : root->children())
        if (engine::Node* n = FindDescendant(child.get(), name)) return n;
    return nullptr;
}

void SetShown(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace game
