/*
 * Runs a table screen inside a test process and steps it frame by frame. The constructor prepares
 * the engine, table module, game data, socket, shell and preferences; UseRoom then stores the
 * room, Enter loads the layout, and Push delivers events through the fake socket. What the screen
 * sends is read back from the socket's list of emitted messages. GameData, the shell pointer and
 * the socket manager are global, so two worlds alive at once would overwrite each other's state.
 */
#include "tables/common/table_test_world.h"

#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/game_data.h"
#include "core/game_shell.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "core/session_record.h"
#include "core/socket_manager.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_layout.h"

namespace game::testing {

std::string SourceDir() {
    if (const char* env = std::getenv("CLIENT_SOURCE_DIR")) return env;
    // A macro the build has to define as a string; without it this does not compile.
    return CLIENT_SOURCE_DIR;
}

namespace {
void DrawArtOnce() {
    // The static's initializer runs on the first call only. The object is never deleted, so the
    // engine's registration stays valid for later worlds.
    static GameResources* art = [] {
        auto* r = new GameResources();  // drawn once for the whole test program
        r->RegisterWithEngine();
        return r;
    }();
    (void)art;
}
}  // namespace

TableTestWorld::TableTestWorld(TableWorldSpec spec)
    : runtime(engine::RuntimeOptions{
          .virtualClock = true, .framesPerSecond = spec.framesPerSecond, .buildDrawList = true}),
      spec_(std::move(spec)) {
    // From here on read spec_, since `spec` has been moved from.
    engine::SetDesignSize(spec_.designSize);
    DrawArtOnce();
    engine::RegisterUiLayoutComponents();
    // The registry outlives a world, so modules left by an earlier one go first.
    ClearTableModules();
    RegisterTableModule(spec_.module);
    InstallTableModules();
    engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
    // Comes before the assignments to GameData below, so that the reset cannot undo them.
    GameData::ResetToLaunchValues();
    GameData::socketProductionUrl = "https://127.0.0.1:1/socket.io/";
    auto fake = std::make_unique<FakeSocketConnection>();
    // Keeps a non-owning pointer before ownership passes to the socket manager.
    socket = fake.get();
    socket->SetOpen(true);
    // The factory captures a local by reference and moves it out, so it is good for one call, made
    // before the constructor returns. It ignores the URL it is given.
    SocketManagerInstance::Start([&fake](const std::string&, const SocketOptions&) { return std::move(fake); });
    SetGameShell(&shell);
    // The random number separates test processes running side by side; the address separates
    // worlds within one process.
    prefsDir = std::filesystem::temp_directory_path() /
               ("table_prefs_" + std::to_string(std::random_device{}()) + std::to_string(uintptr_t(this)));
    prefs = std::make_unique<engine::Preferences>(prefsDir);
    platform_ = std::make_unique<ScopedPlatform>(
        PlatformServices{.preferences = prefs.get(), .keyboard = &keyboard, .runtime = &runtime});
    Token token{"player", 4242};
    Ret ret;
    ret.Token = token;
    LoginResult login;
    login.Ret = ret;
    GameData::LoginResult = login;
    // The uid and pin must agree with the login token above, and UseRoom looks for the same
    // literal "player".
    GameData::PlayerUid = "player";
    GameData::PlayerPin = 4242;
    scene = runtime.Scenes().CreateScene("MainGame");
}

TableTestWorld::~TableTestWorld() {
    if (scene)
        for (const auto& root : scene->roots()) engine::Destroy(root.get());
    // Runs a frame after the Destroy calls so that teardown happens while the socket, shell and
    // platform still exist.
    runtime.RunFrame();
    SocketManagerInstance::Shutdown();
    SetGameShell(nullptr);
    // The platform holds a raw pointer to the preferences, so it goes first; the folder is removed
    // only after both.
    platform_.reset();
    prefs.reset();
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
    GameData::ResetToLaunchValues();
}

std::vector<std::string> TableTestWorld::ReadRecording(std::string_view testdata, std::string_view name) {
    const std::string file = SourceDir() + "/" + std::string(testdata) + "/" + std::string(name) + ".jsonl";
    record::Record r;
    std::string error;
    std::vector<std::string> payloads;
    if (!record::ReadRecordFile(file, r, error)) {
        // Broken test data is no test: stop the run and say where.
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        std::abort();
    }
    // Other events are dropped, so an index into the result counts notify payloads, not entries of
    // the record.
    for (const record::Entry& e : r.entries)
        if (e.kind == record::Kind::Socket && e.event == events::kNotify && !e.args.empty()) payloads.push_back(e.args[0]);
    return payloads;
}

std::string TableTestWorld::EventOf(const std::string& payload) {
    auto n = JsonParser::ParseObject<NotifyData>(payload);
    return n ? n->e : "";
}

std::vector<std::string> TableTestWorld::Only(const std::vector<std::string>& recording, std::string_view e) {
    std::vector<std::string> out;
    for (const auto& p : recording)
        if (EventOf(p) == e) out.push_back(p);
    return out;
}

// Call before Enter, so the screen finds its room when it builds. An unreadable payload changes
// nothing. MySeatId is the index in Seats: for "a", "b", "player" it becomes 2. If "player" is not
// listed, the earlier seat and banker values stay.
void TableTestWorld::UseRoom(const std::string& lookPayload) {
    auto look = JsonParser::ParseObject<RoomLook>(lookPayload);
    if (!look) return;
    GameData::RoomLookData = *look;
    GameData::RoomOptions = look->Args.Options;
    for (std::size_t i = 0; i < look->Args.Seats.size(); ++i)
        if (look->Args.Seats[i] == "player") GameData::MySeatId = int32_t(i);
    for (const Gamer& g : look->Args.Gamers)
        if (g.Uid == "player") GameData::IsBanker = g.IsBanker;
}

void TableTestWorld::Enter() {
    scene->AddRoot(engine::CloneLayout(spec_.screenLayout));
    runtime.RunFrame();
    runtime.RunFrame();
    // Time zero lies after the build frames. Commands sent while building are not cleared and
    // still show up in Commands().
    Mark();
}

void TableTestWorld::Push(const std::string& payload) {
    socket->Raise("notify", payload);
}

std::size_t TableTestWorld::PushUntil(const std::vector<std::string>& recording, std::size_t from,
                                      std::string_view until) {
    for (; from < recording.size(); ++from) {
        // With events "a", "b", "c" and `until` "c", a call from 0 pushes two payloads and returns
        // 2. The match itself is not pushed, so calling again from 2 returns at once. No frames
        // run between pushes.
        if (!until.empty() && EventOf(recording[from]) == until) return from;
        Push(recording[from]);
    }
    return from;
}

void TableTestWorld::Mark() {
    mark_ = runtime.Time().time;
}
double TableTestWorld::Since() const {
    return runtime.Time().time - mark_;
}
// Stops at the first frame at or past the target: at 60 frames per second, 0.11 s takes 7 frames.
// The 1e-9 keeps rounding in the summed time from costing an extra frame. A target already passed
// runs none.
void TableTestWorld::AdvanceTo(double seconds) {
    while (runtime.Time().time - mark_ + 1e-9 < seconds) runtime.RunFrame();
}
// Counts from now and leaves the mark alone: at 1 s, Advance(5) runs to 6 s after the mark.
void TableTestWorld::Advance(double seconds) {
    AdvanceTo(Since() + seconds);
}

std::vector<std::string> TableTestWorld::Commands() const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        if (s.event != "rpc") continue;
        auto obj = JsonParser::ParseJObject(s.argument);
        // An unreadable argument becomes "?" rather than vanishing, so the list keeps its length
        // and order.
        out.push_back(obj ? JsonParser::ParseString(*obj, "f") : "?");
    }
    return out;
}

std::vector<std::string> TableTestWorld::ArgsOf(std::string_view f) const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        auto obj = JsonParser::ParseJObject(s.argument);
        if (obj && JsonParser::ParseString(*obj, "f") == f) out.push_back(JsonParser::ParseString(*obj, "args"));
    }
    return out;
}

std::string TableTestWorld::LastSent(std::string_view f) const {
    const auto& sent = socket->Emitted();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        auto obj = JsonParser::ParseJObject(it->argument);
        // Searching from the newest end, the first match is the latest; the whole envelope is
        // returned, not just its "args".
        if (obj && JsonParser::ParseString(*obj, "f") == f) return it->argument;
    }
    return "";
}

void TableTestWorld::ClearSent() {
    socket->ClearEmitted();
}

engine::Node* TableTestWorld::Find(std::string_view path) const {
    // The strings are simply joined, so canvasPath has to bring its own trailing slash.
    return scene->Find(spec_.canvasPath + std::string(path));
}

bool TableTestWorld::Shown(std::string_view path) const {
    engine::Node* n = Find(path);
    // A missing node counts as not shown, and so does an active one under a hidden parent.
    return n && n->activeInHierarchy();
}

}  // namespace game::testing
