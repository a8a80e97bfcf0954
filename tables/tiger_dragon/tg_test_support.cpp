/*
 * Builds the JSON messages that tests push into the table, and gives tests a way to look at the
 * table's state afterwards. The message builders join text without escaping it, so callers must
 * pass values that are already valid inside JSON. The lookups read the live scene on each call and
 * keep no pointers between calls, so they need the table's scene to be loaded first.
 */
#include "tables/tiger_dragon/tg_test_support.h"

#include "tables/tiger_dragon/tg_install.h"

namespace game::testing {

// argsJson goes in unquoted as a JSON value, such as the object RoomArgs returns, while e becomes
// a quoted string.
std::string Notify(std::string_view e, std::string_view argsJson) {
    return R"({"uid":"player","e":")" + std::string(e) + R"(","args":)" + std::string(argsJson) + "}";
}

// Gamers and seats are written independently, so a test can seat a uid that has no gamer entry, or
// the reverse. Coins and bet are sent as quoted strings, but gamers_count is a number taken from
// the gamers list.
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
    // The comma goes before each item except the first: seats a and b give "a","b", and no seats
    // give an empty array.
    for (const std::string& x : seats) s += (s.empty() ? "\"" : ",\"") + x + "\"";
    std::string out = R"({"id":3,"match_id":"m1","type":"tiger_and_dragon","gamers_count":)" +
                      std::to_string(gamers.size()) + R"(,"gamers2":[)" + g + R"(],"seats":[)" + s +
                      R"(],"banker":"","pot":0,"tein_count":0)";
    // An empty state leaves the key out altogether.
    if (!state.empty()) out += R"(,"state":")" + std::string(state) + "\"";
    return out + "}";
}

TGTable::TGTable()
    : TableTestWorld({.designSize = {1280, 720},
                      .module = tiger_dragon::TigerDragonTableModule(),
                      .screenLayout = "ui_tiger_and_dragon",
                      .canvasPath = "UiTigerAndDragon/CanvasTG/"}) {}

std::vector<std::string> TGTable::Recording(std::string_view name) {
    return ReadRecording("tables/tiger_dragon/testdata", name);
}

// The node and its component are dereferenced unchecked, so the screen must already exist.
tiger_dragon::TGGame& TGTable::game() const {
    return *scene->Find("UiTigerAndDragon")->GetComponent<tiger_dragon::TGGame>();
}

// The own player matches even while its node is inactive; other seats count only when active, so
// one hidden by RemoveSeat is not found.
tiger_dragon::TGPlayer* TGTable::Seat(std::string_view uid) const {
    tiger_dragon::TGGame& g = game();
    if (g.myPlayer && g.myPlayer->PlayerUid == uid) return g.myPlayer;
    for (tiger_dragon::TGPlayer* p : g.players)
        if (p && p->PlayerUid == uid && p->node()->activeInHierarchy()) return p;
    return nullptr;
}

int TGTable::ChipsOnTable() const {
    engine::Node* canvas = Find("targetCanvas");
    if (!canvas) return 0;
    int n = 0;
    // Nodes marked for destruction can still be listed as children, so they are skipped.
    for (const auto& c : canvas->children())
        if (!c->IsDestroying()) ++n;
    return n;
}

}  // namespace game::testing
