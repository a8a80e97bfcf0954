#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

// One line to the page's script (Module.logLine), or straight to the console without one.
EM_JS(void, client_page_log_line, (int level, const char* text, int size), {
    var line = UTF8ToString(text, size);
    if (Module.logLine) Module.logLine(level, line); else console.log(line);
});
#endif

namespace engine::log {
namespace {

#if defined(__EMSCRIPTEN__)
// The page's console: each line goes to the page's script whole (Module.logLine), which writes it
// to the browser's console after the frame. Through standard error a line went a character at a
// time through emscripten's terminal, then to a console call inside the frame: that was most of
// the time of the frames that logged (a deal logs a dozen lines).
class PageConsoleSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        std::size_t n = line.size();
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
        const int level = msg.level >= spdlog::level::err ? 2 : msg.level == spdlog::level::warn ? 1 : 0;
        client_page_log_line(level, line.data(), int(n));
    }
    void flush_() override {}
};
#endif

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
#if defined(__EMSCRIPTEN__)
        s.console = std::make_shared<spdlog::logger>("client", std::make_shared<PageConsoleSink>());
        s.console->set_pattern("%H:%M:%S.%e %l %v");
#else
        s.console = spdlog::stderr_color_mt("client");
        s.console->set_pattern("%H:%M:%S.%e %^%l%$ %v");
#endif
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
