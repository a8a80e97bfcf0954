#include "app/client.h"

#include <poll.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/art_version.h"
#include "app/assets_dir.h"
#include "app/automation_test_panel.h"
#include "app/game_modules.h"
#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/session_recorder.h"
#include "core/session_replay.h"
#include "core/socket_manager.h"
#include "engine/automation/node_query.h"
#include "shell/session_snapshot.h"
#include "engine/audio/audio.h"
#include "engine/paint/art_cache.h"
#include "engine/paint/canvas.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/sdl_events.h"
#include "engine/render/font_metrics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/window_renderer.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/time/random.h"
#include "engine/ui/controls.h"
#include "engine/ui/draw.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_layout.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrameInterval = 1.0 / 60;

// The layouts of the first screens a player sees: without them the window stays empty.
const std::vector<std::string> kStartLayouts = {"ui_cover", "ui_login",    "ui_register",
                                                "ui_lobby", "panel_popup", "internet_checker"};

void WriteAnswer(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

Client::Client(AppSettings settings) : settings_(std::move(settings)) {}

Client::~Client() {
    recorder_.reset();  // its last line is the time it stopped, and it watches the event system
    replay_.reset();
    automation_.reset();
    runtime_.reset();  // scenes first: OnDisable/OnDestroy may still use the services below
    engine::SetFontMetrics(nullptr);
    engine::SetTextInputHook(nullptr);
    game::SetPlatform({});
}

int Client::Start(std::string& error) {
    engine::log::SetConsoleEnabled(true);  // standard error: standard output may be the protocol
    RegisterSettings(settings_);
    preferences_ = std::make_unique<engine::Preferences>(settings_.dataDir);
    if (int code = UseAssets(error)) return code;

    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.virtualClock = settings_.virtualClock});
    engine::SetDesignSize(screen_.DesignSize());
    screen_.AddChangeListener([this](engine::ScreenOrientation) {
        engine::SetDesignSize(screen_.DesignSize());
        if (window_) window_->FitDesign(screen_.DesignSize());
    });
    app_.AddPauseListener([this](bool paused) { runtime_->SetApplicationPaused(paused); });
    engine::SetTextInputHook([this](bool active) { active ? textInput_.Start() : textInput_.Stop(); });

    if (settings_.headless) {
        renderer_ = std::make_unique<engine::NullRenderer>();
        audio_ = std::make_unique<engine::AudioEngine>(engine::AudioBackendKind::Silent);
    } else {
        auto window = engine::WindowRenderer::Create({.designSize = screen_.DesignSize()}, viewport_);
        if (!window) {
            error = "cannot open a window (no display? use --headless)";
            return 1;
        }
        window_ = window.get();
        renderer_ = std::move(window);
        eventPump_ = std::make_unique<engine::SdlEventPump>(app_, keyboard_, screen_, textInput_, viewport_);
        audio_ = std::make_unique<engine::AudioEngine>(engine::AudioBackendKind::Auto);
    }
    fontMetrics_ = std::make_unique<engine::TtfFontMetrics>();
    engine::SetFontMetrics(fontMetrics_.get());

    RegisterServices();
    RegisterAutomationTestPanel();
    if (int code = StartSession(error)) return code;
    // A layout opened on its own is looked at without the game: no network, no game art.
    if (settings_.layout.empty()) {
        // The game's pictures are drawn on first use; what an earlier run drew is read back.
        engine::paint::OpenArtCache(settings_.dataDir, kArtCodeVersion);
        InstallGameModules();
    }
    RegisterScenes();
    if (!settings_.layout.empty())
        if (int code = LoadLayout(error)) return code;
    if (!runtime_->Scenes().LoadSceneNow("MainGame")) {
        error = "the main scene could not be built (see the log)";
        return 1;
    }
    if (settings_.automation) {
#ifndef __EMSCRIPTEN__
        // The page has no standard input: its lines come through HandleAutomationLine.
        reader_ = std::make_unique<engine::automation::LineReader>(STDIN_FILENO);
#endif
        automation_ = std::make_unique<engine::automation::Automation>(*runtime_, app_, *this, WriteAnswer);
        automation_->frameInterval = kFrameInterval;
        automation_->reachability = &reachability_;
        automation_->onInputCommand = [this](engine::automation::CommandKind kind, engine::Node& node,
                                             const std::string& value) {
            if (!recorder_) return;
            if (kind == engine::automation::CommandKind::Type) recorder_->SetText(node, value);
            if (kind == engine::automation::CommandKind::Toggle) recorder_->Toggle(node, value == "1");
        };
    }
    if (replay_ && replay_->Restoring()) RestoreSnapshot();
    engine::log::Info("Client started");
    return 0;
}

void Client::RestoreSnapshot() {
    // The scene starts as at launch (its first frames show the cover); then the snapshot's state
    // and screen go in, the screen builds, and the record's time begins.
    for (int i = 0; i < kScreenshotFrames; ++i) RunFrame();
    bool connected = false;
    std::string error;
    if (game::RestoreSessionSnapshot(replay_->StartSnapshot(), connected, error)) {
        replay_->SetConnectionOpen(connected);
        engine::log::Info("Replay: the snapshot is in place");
    } else {
        engine::log::Error("Replay: the snapshot cannot be restored: " + error);
    }
    for (int i = 0; i < kScreenshotFrames; ++i) RunFrame();
    game::RestoreSnapshotRandom(replay_->StartSnapshot());
    replay_->BeginAt(runtime_->Time().unscaledTime);
}

int Client::UseAssets(std::string& error) {
    // A layout opened on its own needs no game assets: its templates may sit beside it.
    const bool game = settings_.layout.empty();
    AssetsSearch found = FindAssets(ProcessAssetsPlaces(), game ? kStartLayouts : std::vector<std::string>{});
    if (!found) {
        if (game) {
            error = found.error;
            return 2;
        }
        engine::SetLayoutDirectory(fs::path(settings_.layout).parent_path().string());
        return 0;
    }
    engine::log::Info("Assets from " + found.dir.string());
    engine::SetLayoutDirectory((found.dir / "layouts").string());
    std::error_code ec;
    // Both the renderer's text and the text drawn into the art: without the second an installed
    // client or the page (no system fonts there) drew its art's labels blank.
    if (fs::path fonts = found.dir.parent_path() / "fonts"; fs::is_directory(fonts, ec)) {
        engine::SetFontDirectory(fonts.string());
        engine::paint::UseFontDirectory(fonts.string());
    }
    return 0;
}

void Client::RegisterServices() {
    game::SetPlatform({.preferences = preferences_.get(),
                       .audio = audio_.get(),
                       .keyboard = &keyboard_,
                       .screen = &screen_,
                       .application = &app_,
                       .reachability = &reachability_,
                       .runtime = runtime_.get(),
                       .saveSession = [this](std::string& error) { return SaveSessionBuffer(error); }});
}

void Client::RegisterScenes() {
    // Looked up when the scene is built, so a module may register its builder at any time before.
    for (const char* name : {"MainGame", "2_Slot_3X5"}) {
        runtime_->Scenes().Register(name, [name = std::string(name)](engine::Scene& scene) {
            using Builder = engine::SceneManager::Builder;
            if (const Builder* b = engine::Resources::Find<Builder>("Scenes/" + name); b && *b) return (*b)(scene);
            return true;
        });
    }
}

int Client::LoadLayout(std::string& error) {
    engine::LayoutResult r = engine::LoadLayoutFile(settings_.layout);
    if (!r) {
        error = "layout does not load: " + r.error.ToString();
        return 2;
    }
    layout_ = std::move(r.root);
    engine::Resources::Register("Scenes/MainGame", engine::SceneManager::Builder([this](engine::Scene& scene) {
                                    scene.AddRoot(engine::CloneTree(*layout_));
                                    return true;
                                }));
    return 0;
}

int Client::StartSession(std::string& error) {
    namespace rec = game::record;
    const auto now = [this] { return runtime_->Time().unscaledTime; };
    if (!settings_.replay.empty()) {
        rec::Record record;
        if (!rec::ReadRecordFile(settings_.replay, record, error)) {
            error = "the session record cannot be replayed: " + error;
            return 2;
        }
        engine::Random::Shared().Seed(record.header.seed);
        replay_ = std::make_unique<rec::SessionReplay>(std::move(record), now);
        replay_->SetInput([this](const rec::Entry& e) { ReplayInput(e); });
        if (!settings_.socketUrl.empty()) game::GameData::socketProductionUrl = settings_.socketUrl;
        replay_->Install();
        engine::log::Info("Replaying " + settings_.replay + " (" + std::to_string(replay_->Expected()) +
                          " sent commands to compare)");
        return 0;
    }
    // On the virtual clock (tests) the seed is a fixed one, so runs repeat; a player's session
    // draws a new seed. Either way the record keeps it (below 2^53, exact in any JSON reader).
    uint64_t seed = engine::Random().Next() >> 11;
    if (!runtime_->isVirtual()) {
        seed = (uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ uint64_t(getpid())) >> 11;
    }
    engine::Random::Shared().Seed(seed);
    rec::RecorderOptions options;
    options.header = {.build = settings_.buildNumber, .seed = seed, .virtualClock = runtime_->isVirtual()};
    options.now = now;
    options.inFrame = [this] { return runtime_->InFrame(); };
    options.file = settings_.record;
    options.bufferSeconds = settings_.bufferSeconds;
    recorder_ = std::make_unique<rec::SessionRecorder>(std::move(options));
    if (!recorder_->FileOk(error)) return 2;
    recorder_->Install(runtime_->Events());
    recorder_->SetSnapshotSource(game::TakeSessionSnapshot);
    app_.AddPauseListener([this](bool paused) {
        if (recorder_) recorder_->Pause(paused);
    });
    return 0;
}

void Client::ReplayInput(const game::record::Entry& e) {
    using K = game::record::Kind;
    const engine::Vec2 at{float(e.x), float(e.y)};
    switch (e.kind) {
        case K::Pointer: {
            auto kind = e.action == "down"   ? engine::PointerEvent::Kind::Down
                        : e.action == "move" ? engine::PointerEvent::Kind::Move
                                             : engine::PointerEvent::Kind::Up;
            runtime_->Dispatch(engine::PointerEvent{kind, at});
            break;
        }
        case K::Wheel:
            runtime_->Dispatch(engine::WheelEvent{at, float(e.dy)});
            break;
        case K::Text:
            runtime_->Dispatch(engine::TextInputEvent{e.text});
            break;
        case K::Editing:
            runtime_->Dispatch(engine::TextEditingEvent{e.text, e.start, e.length});
            break;
        case K::Key:
            keyboard_.Feed(engine::KeyEvent{e.text});
            runtime_->Dispatch(engine::KeyEvent{e.text});
            break;
        case K::SetText:
        case K::Toggle: {
            std::string why;
            engine::Node* node = engine::automation::FindNode(runtime_->Scenes(), {.path = e.path}, why);
            auto* field = node ? node->GetComponent<engine::InputField>() : nullptr;
            auto* toggle = node ? node->GetComponent<engine::Toggle>() : nullptr;
            if (e.kind == K::SetText && field) {
                engine::EventSystem& events = runtime_->Events();
                const bool hadFocus = events.focused() == field;
                events.SetFocus(field);
                field->SetText(e.text);
                if (!hadFocus) events.SetFocus(nullptr);
            } else if (e.kind == K::Toggle && toggle) {
                toggle->SetIsOn(e.on);
            } else {
                engine::log::Warning("Replay: no " + std::string(e.kind == K::SetText ? "input field" : "toggle") +
                                     " at \"" + e.path + "\" " + why);
            }
            break;
        }
        case K::Pause:
        case K::Resume:
            app_.SetInBackground(e.kind == K::Pause);
            break;
        case K::Screenshot: {
            // Beside the recorded one's name, in the data directory: the same point, drawn again.
            std::string why;
            const std::string file = (fs::path(settings_.dataDir) / ("replay-" + e.text)).string();
            if (!SaveScreenshot(file, why)) engine::log::Warning("Replay: screenshot " + file + ": " + why);
            break;
        }
        default:
            break;  // the window's size changes nothing in design units
    }
}

bool Client::SaveSession(engine::JsonWriter& out, std::string& error) {
    std::string file = SaveSessionBuffer(error);
    if (file.empty()) return false;
    out.Key("file").String(file);
    return true;
}

std::string Client::SaveSessionBuffer(std::string& error) {
    if (!recorder_) {
        error = "no session is being recorded (a replay records nothing)";
        return "";
    }
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&t));
    fs::path file = fs::path(settings_.dataDir) / ("session-" + std::string(stamp) + ".jsonl");
    for (int n = 2; fs::exists(file, ec); ++n)
        file = fs::path(settings_.dataDir) / ("session-" + std::string(stamp) + "-" + std::to_string(n) + ".jsonl");
    if (!recorder_->SaveBuffer(file.string(), error)) return "";
    engine::log::Info("Session saved to " + file.string());
    return file.string();
}

bool Client::WriteReplay(engine::JsonWriter& out, std::string& error) {
    if (!replay_) {
        error = "this client is not replaying a session";
        return false;
    }
    out.Key("compared").Int(int64_t(replay_->Compared())).Key("expected").Int(int64_t(replay_->Expected()));
    out.Key("atEnd").Bool(replay_->AtEnd()).Key("endTime").Double(replay_->EndTime());
    out.Key("difference").String(replay_->Difference());
    return true;
}

int Client::RunReplay() {
    while (!replay_->AtEnd() && !app_.QuitRequested()) RunFrame();
    const std::string summary = replay_->Summary();
    if (replay_->Difference().empty()) {
        engine::log::Info(summary);
        return 0;
    }
    engine::log::Error(summary);
    return 1;
}

void Client::RunFrame() {
    const double start = realClock_.Now();
    keyboard_.BeginFrame();
    if (replay_) replay_->BetweenFrames();
    events_.clear();
    if (eventPump_) {
        eventPump_->Pump(events_);
        if (eventPump_->TakeRepaint()) window_->Invalidate();
    }
    for (auto& e : queued_) {
        if (auto* key = std::get_if<engine::KeyEvent>(&e)) keyboard_.Feed(*key);
        events_.push_back(std::move(e));
    }
    queued_.clear();
    for (const auto& e : events_) runtime_->Dispatch(e);
    reachability_.Poll(realClock_.Now());

    const double before = runtime_->Time().unscaledTime;
    if (!(app_.Paused() && !screen_.RunInBackground())) {
        // Timed apart from drawing: the drawing's cost depends on the renderer (a browser's canvas
        // or SDL's), the update and layout are the game's own.
        const double updateStart = realClock_.Now();
        runtime_->RunFrame();
        const double update = realClock_.Now() - updateStart;
        updateSeconds_ += update;
        slowestUpdate_ = std::max(slowestUpdate_, update);
    }
    audio_->Update(runtime_->Time().unscaledTime - before);
    renderer_->Render(runtime_->Frame());
    if (recorder_) {
        if (window_) {
            // The picture is letterboxed in the middle of the window, so its margins give the window.
            const engine::Rect& a = viewport_.area;
            const int w = int(std::lround(2 * a.x + a.w)), h = int(std::lround(2 * a.y + a.h));
            if (w != windowSize_[0] || h != windowSize_[1]) {
                windowSize_ = {w, h};
                recorder_->Window(w, h);
            }
        }
        recorder_->Tick();
    }
    ++frames_;
    const double took = realClock_.Now() - start;
    frameSeconds_ += took;
    slowestFrame_ = std::max(slowestFrame_, took);
}

// "stats" of the automation, beside the runtime's counts: what the game keeps subscribed on its
// socket (in all and by event name), the memory the kernel counts for the process (kB, from
// /proc/self/status: VmRSS and the peak VmHWM), the pictures made so far (drawn by their code,
// read from the art cache), the window's textures (pictures uploaded and alive, texts cached) and
// presents (in all, those that redrew only what changed, the pixels drawn, the window's pixels),
// and the frames' own time (work, not the sleep between frames): the total over every frame so
// far, so a script can take the mean over any stretch, and the slowest since the last stats; the
// same for the update and layout alone (the runtime's frame, without input and drawing); with
// glibc, the heap's bytes in use.
void Client::WriteStats(engine::JsonWriter& out) {
    const game::SocketConnection* socket = game::SocketManagerInstance::SocketManager;
    out.Key("socketHandlers").Int(socket ? int64_t(socket->HandlerCount()) : 0);
    out.Key("socketHandlersByEvent").BeginObject();
    if (socket)
        for (const auto& [event, count] : socket->HandlerCounts()) out.Key(event).Int(int64_t(count));
    out.EndObject();
    out.Key("disconnectListeners").Int(int64_t(game::SocketManagerInstance::OnSocketDisconnected.Size()));
    int64_t rss = -1, peak = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long kb = 0;
            if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1) rss = kb;
            if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) peak = kb;
        }
        std::fclose(f);
    }
    out.Key("rssKb").Int(rss).Key("peakRssKb").Int(peak);
#if defined(__GLIBC__)
    // The heap's bytes in use apart from what it holds free: a resident size that creeps while
    // this stays level is the allocator's, not something the game keeps.
    out.Key("heapInUseKb").Int(int64_t(mallinfo2().uordblks / 1024));
#endif
    const engine::paint::ArtStats art = engine::paint::GetArtStats();
    out.Key("picturesDrawn").Int(art.drawn).Key("picturesRead").Int(art.loaded);
    if (window_) {
        const engine::RenderStats r = window_->Stats();
        out.Key("spriteTextures").Int(int64_t(r.spriteTextures)).Key("textTextures").Int(int64_t(r.textTextures));
        out.Key("presents").Int(int64_t(r.presents)).Key("regionRedraws").Int(int64_t(r.regionRedraws));
        out.Key("pixelsDrawn").Int(int64_t(r.pixelsDrawn)).Key("windowPixels").Int(int64_t(r.outputPixels));
    }
    out.Key("clientFrames").Int(frames_);
    out.Key("frameSeconds").Double(frameSeconds_);
    out.Key("slowestFrameMs").Double(slowestFrame_ * 1000);
    out.Key("updateSeconds").Double(updateSeconds_);
    out.Key("slowestUpdateMs").Double(slowestUpdate_ * 1000);
    slowestFrame_ = 0;
    slowestUpdate_ = 0;
}

void Client::SleepUntil(double realTime) {
    double left = realTime - RealTime();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void Client::IdleUntil(double realTime) {
    double left = realTime - RealTime();
    if (left <= 0) return;
    if (reader_ && !reader_->AtEnd()) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int ms = int(left * 1000) + 1;
        if (poll(&fd, 1, ms) >= 0 || errno == EINTR) return;
    }
    SleepUntil(realTime);
}

bool Client::SaveScreenshot(const std::string& file, std::string& error) {
    fs::path path(file);
    if (file.find('\0') != std::string::npos || path.extension() != ".png") {
        error = "the screenshot file must be a .png path";
        return false;
    }
    std::error_code ec;
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        error = "the directory of \"" + file + "\" does not exist";
        return false;
    }
    engine::DrawList list;
    engine::BuildDrawList(runtime_->Scenes(), list);
    if (!renderer_->SavePng(list, file)) {
        error = "cannot write \"" + file + "\" (see the log)";
        return false;
    }
    if (recorder_) recorder_->Screenshot(path.filename().string());
    return true;
}

void Client::Step() {
    if (automation_ && runtime_->isVirtual())
        runtime_->RunPumps();
    else
        RunFrame();
}

int Client::Run() {
    if (replay_ && !automation_ && settings_.screenshot.empty() && !settings_.frames) return RunReplay();
    // Under automation on the virtual clock the commands run the frames; a one-shot run (--frames,
    // --screenshot) runs its own.
    const bool idleFrames =
        !(automation_ && runtime_->isVirtual()) || !settings_.screenshot.empty() || settings_.frames;
    double next = RealTime();
    while (!app_.QuitRequested()) {
        if (automation_) {
            automation_->Poll(*reader_);
            if (automation_->Finished()) return automation_->ExitCode();
            if (app_.QuitRequested()) break;
        }
        if (idleFrames) {
            RunFrame();
            if (!settings_.screenshot.empty() && frames_ >= kScreenshotFrames) {
                std::string error;
                if (SaveScreenshot(settings_.screenshot, error)) return 0;
                engine::log::Error("Screenshot failed: " + error);
                return 1;
            }
            if (settings_.frames && frames_ >= *settings_.frames) return 0;
        } else {
            runtime_->RunPumps();
        }
        next = std::max(next + kFrameInterval, RealTime() - kFrameInterval);
        IdleUntil(next);
    }
    return 0;
}

}  // namespace app
