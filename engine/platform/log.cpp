#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine::log {
namespace {

constexpr std::size_t kRingCapacity = 2000;

struct State {
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;
    // A fixed ring: once full, each line overwrites the oldest in place, so a steady stream of
    // lines reuses the same storage instead of allocating a line and a block and freeing others.
    std::vector<Line> ring;
    std::size_t oldest = 0;  // index of the oldest line once the ring is full
    std::size_t unread = 0;  // lines in the ring not yet taken by TakeNewLines
    std::vector<Capture*> captures;
};

State& S() {
    static State state = [] {
        State s;
        s.console = spdlog::stderr_color_mt("client");
        s.console->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        return s;
    }();
    return state;
}

}  // namespace

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Write(Level level, std::string_view text) {
    State& s = S();
    if (s.consoleEnabled) {
        auto spd = level == Level::Info      ? spdlog::level::info
                   : level == Level::Warning ? spdlog::level::warn
                                             : spdlog::level::err;
        s.console->log(spd, "{}", text);
    }
    if (s.ring.size() < kRingCapacity) {
        s.ring.reserve(kRingCapacity);
        s.ring.push_back({level, std::string(text)});
    } else {
        Line& slot = s.ring[s.oldest];
        slot.level = level;
        slot.text.assign(text);
        s.oldest = (s.oldest + 1) % kRingCapacity;
    }
    s.unread = std::min(s.unread + 1, s.ring.size());
    for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void Info(std::string_view text) {
    Write(Level::Info, text);
}
void Warning(std::string_view text) {
    Write(Level::Warning, text);
}
void Error(std::string_view text) {
    Write(Level::Error, text);
}

void SetConsoleEnabled(bool enabled) {
    S().consoleEnabled = enabled;
}

namespace {
// The last `count` lines of the ring, oldest first.
std::vector<Line> LastLines(const State& s, std::size_t count) {
    std::vector<Line> out;
    out.reserve(count);
    std::size_t n = s.ring.size();
    for (std::size_t i = n - count; i < n; ++i) out.push_back(s.ring[(s.oldest + i) % n]);
    return out;
}
}  // namespace

std::vector<Line> RecentLines() {
    return LastLines(S(), S().ring.size());
}
std::size_t RingCapacity() {
    return kRingCapacity;
}

std::vector<Line> TakeNewLines() {
    State& s = S();
    std::vector<Line> out = LastLines(s, s.unread);
    s.unread = 0;
    return out;
}

Capture::Capture() {
    S().captures.push_back(this);
}
Capture::~Capture() {
    std::erase(S().captures, this);
}

bool Capture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}
bool Capture::ContainsPart(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace engine::log
