#include "tables/bugyi/bugyi_test_support.h"

#include <fstream>
#include <sstream>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/resources/game_resources.h"
#include "core/socket_manager.h"
#include "engine/scene/layout.h"
#include "engine/ui/ui_layout.h"
#include "tables/bugyi/bugyi_install.h"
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

BuGyiTable::BuGyiTable() {
    engine::SetDesignSize({720, 1280});
    Art();
    engine::RegisterUiLayoutComponents();
    bugyi::InstallBuGyiTable();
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

BuGyiTable::~BuGyiTable() {
    if (scene)
        for (const auto& root : scene->roots()) engine::Destroy(root.get());
    runtime.RunFrame();
    SocketManagerInstance::Shutdown();
    SetGameShell(nullptr);
    GameData::ResetToLaunchValues();
}

std::vector<std::string> BuGyiTable::Recording(std::string_view name) {
    std::ifstream in(SourceDir() + "/tables/bugyi/testdata/" + std::string(name) + ".jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string BuGyiTable::EventOf(const std::string& payload) {
    auto n = JsonParser::ParseObject<NotifyData>(payload);
    return n ? n->e : "";
}

void BuGyiTable::UseRoom(const std::string& lookPayload) {
    auto look = JsonParser::ParseObject<RoomLook>(lookPayload);
    if (!look) return;
    GameData::RoomLookData = *look;
    GameData::RoomOptions = look->Args.Options;
    for (std::size_t i = 0; i < look->Args.Seats.size(); ++i)
        if (look->Args.Seats[i] == "player") GameData::MySeatId = int32_t(i);
    for (const Gamer& g : look->Args.Gamers)
        if (g.Uid == "player") GameData::IsBanker = g.IsBanker;
}

void BuGyiTable::Enter() {
    scene->AddRoot(engine::CloneLayout("ui_bugyi"));
    runtime.RunFrame();
    runtime.RunFrame();
    Mark();
}

void BuGyiTable::Push(const std::string& payload) {
    socket->Raise("notify", payload);
}

void BuGyiTable::Mark() {
    mark_ = runtime.Time().time;
}
double BuGyiTable::Since() const {
    return runtime.Time().time - mark_;
}
void BuGyiTable::AdvanceTo(double seconds) {
    while (runtime.Time().time - mark_ + 1e-9 < seconds) runtime.RunFrame();
}
void BuGyiTable::Advance(double seconds) {
    AdvanceTo(Since() + seconds);
}

std::vector<std::string> BuGyiTable::Commands() const {
    std::vector<std::string> out;
    for (const auto& s : socket->Emitted()) {
        if (s.event != "rpc") continue;
        auto obj = JsonParser::ParseJObject(s.argument);
        out.push_back(obj ? JsonParser::ParseString(*obj, "f") : "?");
    }
    return out;
}

std::string BuGyiTable::LastSent(std::string_view f) const {
    const auto& sent = socket->Emitted();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        auto obj = JsonParser::ParseJObject(it->argument);
        if (obj && JsonParser::ParseString(*obj, "f") == f) return it->argument;
    }
    return "";
}

bugyi::BuGyiGame& BuGyiTable::game() const {
    return *scene->Find("UiBuGyi")->GetComponent<bugyi::BuGyiGame>();
}

void BuGyiTable::ClearSent() {
    socket->ClearEmitted();
}

bugyi::BuGyiPlayer* BuGyiTable::Seat(std::string_view uid) const {
    for (Player* p : game().allPlayers)
        if (p && p->PlayerUid == uid && p->node()->activeInHierarchy()) return dynamic_cast<bugyi::BuGyiPlayer*>(p);
    return nullptr;
}

engine::Node* BuGyiTable::Find(std::string_view path) const {
    return scene->Find("UiBuGyi/CanvasGame/" + std::string(path));
}

bool BuGyiTable::Shown(std::string_view path) const {
    engine::Node* n = Find(path);
    return n && n->activeInHierarchy();
}

}  // namespace game::testing
