#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace engine::log {
namespace {

constexpr std::size_t kRingCapacity = 2000;

struct State {
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;
    std::deque<Line> ring;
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
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "info";
}

void Write(Level level, std::string_view text) {
    State& s = S();
    if (s.consoleEnabled) {
        auto spd = level == Level::Info ? spdlog::level::info
                   : level == Level::Warning ? spdlog::level::warn
                                             : spdlog::level::err;
        s.console->log(spd, "{}", text);
    }
    s.ring.push_back({level, std::string(text)});
    if (s.ring.size() > kRingCapacity) s.ring.pop_front();
    s.unread = std::min(s.unread + 1, s.ring.size());
    for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void Info(std::string_view text) { Write(Level::Info, text); }
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) { Write(Level::Error, text); }

void SetConsoleEnabled(bool enabled) { S().consoleEnabled = enabled; }

std::vector<Line> RecentLines() { return {S().ring.begin(), S().ring.end()}; }
std::size_t RingCapacity() { return kRingCapacity; }

std::vector<Line> TakeNewLines() {
    State& s = S();
    std::vector<Line> out(s.ring.end() - static_cast<std::ptrdiff_t>(s.unread), s.ring.end());
    s.unread = 0;
    return out;
}

Capture::Capture() { S().captures.push_back(this); }
Capture::~Capture() { std::erase(S().captures, this); }

bool Capture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}
bool Capture::ContainsPart(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace engine::log
