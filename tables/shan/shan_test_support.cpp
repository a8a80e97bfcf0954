#include "tables/shan/shan_test_support.h"

#include <fstream>
#include <sstream>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "core/socket_manager.h"
#include "core/table_registry.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_layout.h"
#include "tables/shan/shan_install.h"
#include "core/game_shell.h"

namespace game::testing {

namespace {
std::string SourceDir() {
    if (const char* env = std::getenv("CLIENT_SOURCE_DIR")) return env;
    return CLIENT_SOURCE_DIR;
}
GameResources& Art() {
    static GameResources* art = [] {
        auto* r = new GameResources();  // drawn once for the whole test program
        r->RegisterWithEngine();
        return r;
    }();
    return *art;
}
}  // namespace

ShanTable::ShanTable() {
    engine::SetDesignSize({720, 1280});
    Art();
    engine::RegisterUiLayoutComponents();
    // Installed through the registry as the app does, so what asks the registry finds the table.
    ClearTableModules();
    RegisterTableModule(shan::ShanTableModule());
    InstallTableModules();
    engine::SetLayoutDirectory(SourceDir() + "/assets/layouts");
    GameData::ResetToLaunchValues();
    GameData::socketProductionUrl = "https://127.0.0.1:1/socket.io/";
    auto fake = std::make_unique<FakeSocketConnection>();
    socket = fake.get();
    socket->SetOpen(true);
    SocketManagerInstance::Start([&fake](const std::string&, const SocketOptions&) { return std::move(fake); });
    SetGameShell(&shell);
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

ShanTable::~ShanTable() {
    if (scene)
        for (const auto& root : scene->roots()) engine::Destroy(root.get());
    runtime.RunFrame();
    SocketManagerInstance::Shutdown();
    SetGameShell(nullptr);
    GameData::ResetToLaunchValues();
}

std::vector<std::string> ShanTable::Recording(std::string_view name) {
    std::ifstream in(SourceDir() + "/tables/shan/testdata/" + std::string(name) + ".jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string ShanTable::EventOf(const std::string& payload) {
    auto n = JsonParser::ParseObject<NotifyData>(payload);
    return n ? n->e : "";
}

std::vector<std::string> ShanTable::Only(const std::vector<std::string>& recording, std::string_view e) {
    std::vector<std::string> out;
    for (const auto& p : recording)
        if (EventOf(p) == e) out.push_back(p);
    return out;
}

void ShanTable::UseRoom(const std::string& lookPayload) {
    auto look = JsonParser::ParseObject<RoomLook>(lookPayload);
    if (!look) return;
    GameData::RoomLookData = *look;
    GameData::RoomOptions = look->Args.Options;
    for (std::size_t i = 0; i < look->Args.Seats.size(); ++i)
        if (look->Args.Seats[i] == "player") GameData::MySeatId = int32_t(i);
    for (const Gamer& g : look->Args.Gamers)
        if (g.Uid == "player") GameData::IsBanker = g.IsBanker;
}

void ShanTable::Enter() {
    scene->AddRoot(engine::CloneLayout("ui_game"));
    runtime.RunFrame();
    runtime.RunFrame();
    Mark();
}

void ShanTable::Push(const std::string& payload) {
    socket->Raise("notify", payload);
}

std::size_t ShanTable::PushUntil(const std::vector<std::string>& recording, std::size_t from, std::string_view until) {
    for (; from < recording.size(); ++from) {
        if (!until.empty() && EventOf(recording[from]) == until) return from;
        Push(recording[from]);
    }
    return from;
}

void ShanTable::Mark() {
    mark_ = runtime.Time().time;
}
double ShanTable::Since() const {
    return runtime.Time().time - mark_;
}
void ShanTable::AdvanceTo(double seconds) {
    while (runtime.Time().time - mark_ + 1e-9 < seconds) runtime.RunFrame();
}
void ShanTable::Advance(double seconds) {
    AdvanceTo(Since() + seconds);
}

std::vector<std::string> ShanTable::Commands() const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        if (s.event != "rpc") continue;
        auto obj = JsonParser::ParseJObject(s.argument);
        out.push_back(obj ? JsonParser::ParseString(*obj, "f") : "?");
    }
    return out;
}

std::string ShanTable::LastSent(std::string_view f) const {
    const auto& sent = socket->Emitted();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        auto obj = JsonParser::ParseJObject(it->argument);
        if (obj && JsonParser::ParseString(*obj, "f") == f) return it->argument;
    }
    return "";
}

shan::Game& ShanTable::game() const {
    return *scene->Find("UiGame")->GetComponent<shan::Game>();
}

void ShanTable::ClearSent() {
    socket->ClearEmitted();
}

Player* ShanTable::Seat(std::string_view uid) const {
    for (Player* p : game().allPlayers)
        if (p && p->PlayerUid == uid && p->node()->activeInHierarchy()) return p;
    return nullptr;
}

engine::Node* ShanTable::Find(std::string_view path) const {
    return scene->Find("UiGame/CanvasGame/" + std::string(path));
}

bool ShanTable::Shown(std::string_view path) const {
    engine::Node* n = Find(path);
    return n && n->activeInHierarchy();
}

}  // namespace game::testing
