/*
 * Builds a readable time zone line for the log, pops an emoji on a key press and counts a label
 * frame by frame. Update only polls the keyboard and hands the pop to the tween system, while the
 * count is a routine that runs beside it.
 */
#include "effects/increaser.h"

#include "text/number_format.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>

#include "core/platform_services.h"
#include "effects/counting_label.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

namespace game {

namespace {

// "Asia/Yangon" from "/usr/share/zoneinfo/Asia/Yangon"; the text itself when it is no such path.
std::string ZoneFromPath(std::string_view path) {
    constexpr std::string_view kMarker = "zoneinfo/";
    if (auto at = path.rfind(kMarker); at != std::string_view::npos) path.remove_prefix(at + kMarker.size());
    return std::string(path);
}

std::string ZoneName(const std::tm& local) {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view name(tz);
        // POSIX allows a colon before the zone, so ":Asia/Kolkata" becomes "Asia/Kolkata".
        if (name.front() == ':') name.remove_prefix(1);
        return ZoneFromPath(name);
    }
    char link[512];
    // readlink adds no terminator, so the length it returns bounds the text. It gives -1 when the
    // path is no link, and the next source is tried.
    if (ssize_t n = readlink("/etc/localtime", link, sizeof link - 1); n > 0) return ZoneFromPath({link, size_t(n)});
    std::string line;
    if (std::ifstream file("/etc/timezone"); file && std::getline(file, line) && !line.empty()) return line;
    return local.tm_zone ? local.tm_zone : "UTC";
}

}  // namespace

std::string LocalTimeZoneDisplayName() {
    tzset();  // TZ may have changed since the process started
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff;
    // The sign is taken off before dividing and printed on its own: -34200 s becomes 570 minutes,
    // shown as -09:30.
    const long minutes = std::labs(offset) / 60;
    char utc[32];
    std::snprintf(utc, sizeof utc, "(UTC%c%02ld:%02ld)", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(utc) + " " + ZoneName(local);
}

void Increaser::Awake() {
    if (!emoji) emoji = Bind<engine::Image>("emoji");
}

void Increaser::Start() {
    engine::log::Info("Display Name : " + LocalTimeZoneDisplayName());
}

void Increaser::Update() {
    engine::Keyboard* keys = Platform().keyboard;
    if (!keys || !emoji || !keys->WasPressed("E")) return;
    engine::Node* pic = emoji->node();
    engine::tween::Kill(pic);  // a second press starts the pop again instead of fighting the first
    // The tween starts from the current scale, so zero makes the emoji grow from nothing.
    pic->transform.scale = {0, 0};
    engine::tween::Scale(pic, 1.f, kPopSeconds).SetEase(engine::tween::Ease::OutBack);
}

engine::Routine Increaser::IncreaseAmount(int64_t curAmount, int64_t incAmount, engine::Text* txt) {
    const engine::Weak<engine::Text> label(txt);
    double t = 0;
    while (t < kCountSeconds) {
        // Looked up again on each pass, because the label may have been destroyed during the wait.
        engine::Text* text = label.Get();
        if (!text) co_return;
        // The first pass has share 0 and writes curAmount; with 1000 and 500, t = 0.3 gives 1250.
        const double share = std::clamp(t / kCountSeconds, 0.0, 1.0);
        text->SetText(text::FormatMoney(static_cast<int64_t>(std::floor(double(curAmount) + share * double(incAmount)))));
        t += Time().deltaTime;
        co_await engine::EndOfFrame();
    }
    // The loop ends without writing the full share, so the end value is written here from the
    // exact integer sum.
    if (engine::Text* text = label.Get()) text->SetText(text::FormatMoney(curAmount + incAmount));
}

}  // namespace game
