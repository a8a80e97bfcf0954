#include "tables/tiger_dragon/tg_test_support.h"

#include <fstream>
#include <random>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "core/socket_manager.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_layout.h"
#include "tables/tiger_dragon/tg_install.h"

namespace game::testing {

namespace {
std::string SourceDir() {
    if (const char* env = std::getenv("CLIENT_SOURCE_DIR")) return env;
    return CLIENT_SOURCE_DIR;
}
void Art() {
    static GameResources* art = [] {
        auto* r = new GameResources();  // drawn once for the whole test program
        r->RegisterWithEngine();
        return r;
    }();
    (void)art;
}
}  // namespace

std::string Notify(std::string_view e, std::string_view argsJson) {
    return R"({"uid":"player","e":")" + std::string(e) + R"(","args":)" + std::string(argsJson) + "}";
}

std::string RoomArgs(const std::vector<TestGamer>& gamers, const std::vector<std::string>& seats,
                     std::string_view state) {
    std::string g;
    for (const TestGamer& x : gamers) {
        if (!g.empty()) g += ",";
        g += R"({"uid":")" + x.uid + R"(","name":")" + x.uid + R"(","avatar":"1","is_ingame":)" +
             (x.inGame ? "true" : "false") + R"(,"coins":")" + x.coins + R"(","is_banker":false,"bet_amount":")" +
             x.bet + R"(","is_bet":false})";
    }
    std::string s;
    for (const std::string& x : seats) s += (s.empty() ? "\"" : ",\"") + x + "\"";
    std::string out = R"({"id":3,"match_id":"m1","type":"tiger_and_dragon","gamers_count":)" +
                      std::to_string(gamers.size()) + R"(,"gamers2":[)" + g + R"(],"seats":[)" + s +
                      R"(],"banker":"","pot":0,"tein_count":0)";
    if (!state.empty()) out += R"(,"state":")" + std::string(state) + "\"";
    return out + "}";
}

TGTable::TGTable() {
    engine::SetDesignSize({1280, 720});
    Art();
    engine::RegisterUiLayoutComponents();
    tiger_dragon::InstallTigerDragonTable();
    engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
    GameData::ResetToLaunchValues();
    GameData::socketProductionUrl = "https://127.0.0.1:1/socket.io/";
    auto fake = std::make_unique<FakeSocketConnection>();
    socket = fake.get();
    socket->SetOpen(true);
    SocketManagerInstance::Start([&fake](const std::string&, const SocketOptions&) { return std::move(fake); });
    SetGameShell(&shell);
    prefsDir = std::filesystem::temp_directory_path() /
               ("tg_prefs_" + std::to_string(std::random_device{}()) + std::to_string(uintptr_t(this)));
    prefs = std::make_unique<engine::Preferences>(prefsDir);
    platform_ = std::make_unique<ScopedPlatform>(
        PlatformServices{.preferences = prefs.get(), .keyboard = &keyboard, .runtime = &runtime});
    Token token{"player", 4242};
    Ret ret;
    ret.Token = token;
    LoginResult login;
    login.Ret = ret;
    GameData::LoginResult = login;
    GameData::PlayerUid = "player";
    GameData::PlayerPin = 4242;
    scene = runtime.Scenes().CreateScene("MainGame");
}

TGTable::~TGTable() {
    if (scene)
        for (const auto& root : scene->roots()) engine::Destroy(root.get());
    runtime.RunFrame();
    SocketManagerInstance::Shutdown();
    SetGameShell(nullptr);
    platform_.reset();
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
    GameData::ResetToLaunchValues();
}

std::vector<std::string> TGTable::Recording(std::string_view name) {
    std::ifstream in(SourceDir() + "/tables/tiger_dragon/testdata/" + std::string(name) + ".jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string TGTable::EventOf(const std::string& payload) {
    auto n = JsonParser::ParseObject<NotifyData>(payload);
    return n ? n->e : "";
}

void TGTable::UseRoom(const std::string& lookPayload) {
    auto look = JsonParser::ParseObject<RoomLook>(lookPayload);
    if (!look) return;
    GameData::RoomLookData = *look;
    GameData::RoomOptions = look->Args.Options;
    for (std::size_t i = 0; i < look->Args.Seats.size(); ++i)
        if (look->Args.Seats[i] == "player") GameData::MySeatId = int32_t(i);
}

void TGTable::Enter() {
    scene->AddRoot(engine::CloneLayout("ui_tiger_and_dragon"));
    runtime.RunFrame();
    runtime.RunFrame();
    Mark();
}

void TGTable::Push(const std::string& payload) {
    socket->Raise("notify", payload);
}

std::size_t TGTable::PushUntil(const std::vector<std::string>& recording, std::size_t from, std::string_view until) {
    for (; from < recording.size(); ++from) {
        if (!until.empty() && EventOf(recording[from]) == until) return from;
        Push(recording[from]);
    }
    return from;
}

void TGTable::Mark() {
    mark_ = runtime.Time().time;
}
double TGTable::Since() const {
    return runtime.Time().time - mark_;
}
void TGTable::AdvanceTo(double seconds) {
    while (runtime.Time().time - mark_ + 1e-9 < seconds) runtime.RunFrame();
}
void TGTable::Advance(double seconds) {
    AdvanceTo(Since() + seconds);
}

std::vector<std::string> TGTable::Commands() const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        if (s.event != "rpc") continue;
        auto obj = JsonParser::ParseJObject(s.argument);
        out.push_back(obj ? JsonParser::ParseString(*obj, "f") : "?");
    }
    return out;
}

std::vector<std::string> TGTable::ArgsOf(std::string_view f) const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        auto obj = JsonParser::ParseJObject(s.argument);
        if (obj && JsonParser::ParseString(*obj, "f") == f) out.push_back(JsonParser::ParseString(*obj, "args"));
    }
    return out;
}

void TGTable::ClearSent() {
    socket->ClearEmitted();
}

tiger_dragon::TGPlayer* TGTable::Seat(std::string_view uid) const {
    tiger_dragon::TGGame& g = game();
    if (g.myPlayer && g.myPlayer->PlayerUid == uid) return g.myPlayer;
    for (tiger_dragon::TGPlayer* p : g.players)
        if (p && p->PlayerUid == uid && p->node()->activeInHierarchy()) return p;
    return nullptr;
}

engine::Node* TGTable::Find(std::string_view path) const {
    return scene->Find("UiTigerAndDragon/CanvasTG/" + std::string(path));
}

bool TGTable::Shown(std::string_view path) const {
    engine::Node* n = Find(path);
    return n && n->activeInHierarchy();
}

int TGTable::ChipsOnTable() const {
    engine::Node* canvas = Find("targetCanvas");
    if (!canvas) return 0;
    int n = 0;
    for (const auto& c : canvas->children())
        if (!c->IsDestroying()) ++n;
    return n;
}

}  // namespace game::testing
